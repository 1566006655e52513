// A page whose atlas is not served: START brings the game's message box naming the atlas,
// drawn by our dialog manager on the canvas as on the desktop; its OK lets the game go on
// without the atlas, and standard error says which file was missing.
"use strict";

const { run, check } = require("./runner.cjs");

const DIALOG_WIDTH = 158;                 // the screen-mode dialog's picture
const START = { x: 77, y: 108 };
const FACE = [0xd4, 0xd0, 0xc8];          // a dialog's face colour

function pixel(picture, x, y) {
  const i = (y * picture.width + x) * 4;
  return [picture.data[i], picture.data[i + 1], picture.data[i + 2]];
}

run("a message box for an atlas not served", async ({ open }) => {
  const page = await open(null);
  await page.page.setRequestInterception(true);
  page.page.on("request", (request) => {
    if (request.url().endsWith("/files/system.dds.gz")) request.respond({ status: 404, body: "" });
    else request.continue();
  });
  await page.open("");
  await page.until("the dialog", (width) => window.garden.pictures > 0 &&
    document.getElementById("screen").width === width, DIALOG_WIDTH);
  await page.click(START.x, START.y);
  const box = await page.until("the message box", (width) => {
    const canvas = document.getElementById("screen");
    return canvas.width !== width && canvas.width !== 640 && { width: canvas.width, height: canvas.height };
  }, DIALOG_WIDTH);
  const shown = await page.canvas();
  check(pixel(shown, 2, 2).join() === FACE.join(), `the box's face is ${pixel(shown, 2, 2)}, not ${FACE}`);
  // Its text, dark on the face, in its upper half.
  let dark = 0;
  for (let y = 0; y < box.height / 2; ++y)
    for (let x = 0; x < box.width; ++x) if (pixel(shown, x, y).every((v) => v < 0x60)) ++dark;
  check(dark > 20, `the box shows no text (${dark} dark pixels in its upper half)`);
  const errors = (await page.status()).errors;
  check(errors.some((line) => line.includes("system.dds") && line.includes("missing")),
    `standard error does not name the missing atlas: ${JSON.stringify(errors)}`);
  await page.page.keyboard.press("Enter");
  await page.until("the game's picture after OK", () => document.getElementById("screen").width === 640);
  await page.ticks(3, "the game's ticks without its atlas");
  console.log(`START showed a ${box.width}x${box.height} message box with ${dark} text pixels; ` +
    `OK went on to the game's 640x480 picture; standard error: ${errors.filter((l) => l.includes("system.dds")).join(" | ")}`);
});
