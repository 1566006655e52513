// The page played by touch alone: a tap is the left button. Taps on START, on the title and on
// one cell of the field sow a red seed there, which F1 saves.
"use strict";

const { run, check } = require("./runner.cjs");
const { START, PARKED, saveWithF1, plantedCells } = require("./garden.cjs");

const CELL = { column: 9, row: 3 };  // under picture x 32c + 16 to 32c + 47, y 32r + 32 to 32r + 63

async function tap(page, x, y) {
  const point = await page.pointOf(x, y);
  await page.page.touchscreen.tap(point.x, point.y);
}

run("touch as the left button", async ({ open }) => {
  const page = await open(null);
  const viewport = page.page.viewport();
  await page.page.setViewport({ ...viewport, hasTouch: true, isMobile: false });
  await page.open("");
  await page.until("the dialog", () => window.garden.pictures > 0 && document.getElementById("screen").width === 158);
  await tap(page, START.x, START.y);
  await page.until("the title after START was tapped", () => document.getElementById("screen").width === 640);
  await page.ticks(3);
  await tap(page, PARKED.x, PARKED.y);
  await page.ticks(3);
  await tap(page, 32 * CELL.column + 32, 32 * CELL.row + 48);
  await page.ticks(3);
  const planted = plantedCells(await saveWithF1(page)).map((c) => `${c.column} ${c.row} stage ${c.stage} colour ${c.colour}`);
  const expected = `${CELL.column} ${CELL.row} stage 0 colour 255,0,0`;
  check(planted.join("\n") === expected, `the taps planted:\n${planted.join("\n") || "(nothing)"}\nexpected: ${expected}`);
  console.log(`taps on START, the title and cell (${CELL.column}, ${CELL.row}) sowed one red seed there`);
});
