// The page's life around the game: the window's icon becomes the page's; hidden behind another
// tab it is the unfocused window of the desktop (no ticks, no pictures), and in front again it
// goes on; Esc ends the game, the page says so and its button starts the game again from the
// dialog.
"use strict";

const { run, check, sleep } = require("./runner.cjs");

const DIALOG_WIDTH = 158;
const START = { x: 77, y: 108 };
const HIDDEN_MS = 1000;

async function dialogShown(page, what) {
  await page.until(what, (width) => window.garden.pictures > 0 &&
    document.getElementById("screen").width === width, DIALOG_WIDTH);
}

run("hidden, shown again, ended, started again", async ({ open }) => {
  const page = await open("");
  await dialogShown(page, "the dialog");
  await page.click(START.x, START.y);
  await page.until("the title after START", () => document.getElementById("screen").width === 640);
  await page.ticks(10, "the title's ticks");
  // The window's icon (files/icon32.dds) is the page's.
  const icon = await page.page.evaluate(() => new Promise((resolve) => {
    const image = new Image();
    image.onload = () => {
      const canvas = document.createElement("canvas");
      canvas.width = image.width;
      canvas.height = image.height;
      const context = canvas.getContext("2d");
      context.drawImage(image, 0, 0);
      const data = context.getImageData(0, 0, image.width, image.height).data;
      let opaque = 0;
      for (let i = 3; i < data.length; i += 4) if (data[i] === 255) ++opaque;
      resolve({ width: image.width, height: image.height, opaque });
    };
    image.onerror = () => resolve(null);
    image.src = document.getElementById("icon").href;
  }));
  check(icon && icon.width === 32 && icon.height === 32 && icon.opaque > 0,
    `the page's icon is not the window's 32 x 32 one: ${JSON.stringify(icon)}`);
  console.log(`the page's icon: the window's ${icon.width}x${icon.height}, ${icon.opaque} opaque texels`);

  // Another tab in front hides this one.
  const other = await open(null);
  await other.page.bringToFront();
  await page.until("the page to be hidden", () => document.visibilityState === "hidden");
  const before = await page.pictures();
  await sleep(HIDDEN_MS);
  const hidden = (await page.pictures()) - before;
  // One picture may have been on its way as the page went.
  check(hidden <= 1, `hidden for ${HIDDEN_MS} ms, the page still showed ${hidden} pictures`);
  await page.page.bringToFront();
  await page.until("the page to be seen again", () => document.visibilityState === "visible");
  await page.ticks(30, "the ticks once the page is seen again");
  console.log(`hidden for ${HIDDEN_MS} ms: ${hidden} pictures; in front again the ticks went on`);

  await page.page.keyboard.press("Escape");
  await page.until("the game's end", () => window.garden.state === "ended" &&
    !document.getElementById("ended").hidden);
  const exitCode = await page.page.evaluate(() => window.garden.exitCode);
  check(exitCode === 0, `the game ended with exit code ${exitCode}`);
  // The page's button has the focus: Enter presses it, the game no longer takes the keys.
  await Promise.all([page.page.waitForNavigation({ waitUntil: "load" }), page.page.keyboard.press("Enter")]);
  await dialogShown(page, "the dialog after starting again");
  console.log(`Esc ended the game (exit code ${exitCode}) and the page's button started it again`);
});
