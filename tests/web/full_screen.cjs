// F in the garden: the page fills itself with the picture, its shape kept, at the page's own
// pixels (our scaler's work, as in the desktop's full screen), and a click there still lands on
// the cell under it; F again gives the whole multiple back.
"use strict";

const { run, check } = require("./runner.cjs");
const { START, PARKED, saveWithF1, plantedCells } = require("./garden.cjs");

const CELL = { column: 4, row: 6 };

// The page point over the middle of the picture's pixel (x, y) when the canvas shows the
// 640 x 480 picture at whatever size.
function pointOfPicture(page, x, y) {
  return page.page.evaluate((px, py) => {
    const box = document.getElementById("screen").getBoundingClientRect();
    return { x: box.left + ((px + 0.5) * box.width) / 640, y: box.top + ((py + 0.5) * box.height) / 480 };
  }, x, y);
}

run("full screen in the page", async ({ open }) => {
  const page = await open("");
  await page.until("the dialog", () => window.garden.pictures > 0 && document.getElementById("screen").width === 158);
  await page.click(START.x, START.y);
  await page.until("the title", () => document.getElementById("screen").width === 640);
  await page.ticks(3);
  await page.click(PARKED.x, PARKED.y);
  await page.ticks(3);

  await page.page.keyboard.press("KeyF");
  const filled = await page.until("the picture to fill the page", () => {
    const canvas = document.getElementById("screen");
    return canvas.width !== 640 && { width: canvas.width, height: canvas.height, pageWidth: innerWidth,
      pageHeight: innerHeight, cssWidth: canvas.getBoundingClientRect().width };
  });
  // The largest 4:3 that fits, every device pixel its own.
  const width = Math.min(filled.pageWidth, Math.floor((filled.pageHeight * 4) / 3));
  check(filled.width === width && filled.height === Math.floor((width * 3) / 4),
    `full screen shows ${filled.width}x${filled.height} on a ${filled.pageWidth}x${filled.pageHeight} page`);
  check(Math.abs(filled.cssWidth - filled.width) < 1, `the canvas is ${filled.cssWidth} CSS pixels wide for ${filled.width}`);

  const point = await pointOfPicture(page, 32 * CELL.column + 32, 32 * CELL.row + 48);
  await page.page.mouse.click(point.x, point.y);
  await page.ticks(3);
  const planted = plantedCells(await saveWithF1(page)).map((c) => `${c.column} ${c.row}`);
  check(planted.join() === `${CELL.column} ${CELL.row}`, `a click on cell (${CELL.column}, ${CELL.row}) planted: ${planted.join(", ") || "nothing"}`);

  await page.page.keyboard.press("KeyF");
  await page.until("the window's picture again", () => document.getElementById("screen").width === 640);
  console.log(`F filled the ${filled.pageWidth}x${filled.pageHeight} page with a ${filled.width}x${filled.height} picture; ` +
    `a click there sowed cell (${CELL.column}, ${CELL.row}); F again showed 640x480 at a whole multiple`);
});
