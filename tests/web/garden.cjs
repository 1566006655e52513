// What the browser tests know of the game: where the dialog's START and a harmless spot for
// the title's click are, and the save file as cells.
"use strict";

const START = { x: 77, y: 108 };    // in the screen-mode dialog's picture
const PARKED = { x: 600, y: 300 };  // the palette's empty foot: no field, no icon
const STAGE_EMPTY = 9;
const SAVE_BYTES = 6720;

// F1, and the save it writes.
async function saveWithF1(page) {
  await page.page.keyboard.press("F1");
  return Buffer.from(await page.until("F1 to write files/sf.dat", (size) => {
    const bytes = window.garden.saveFile();
    return bytes && bytes.length === size && Array.from(bytes);
  }, SAVE_BYTES));
}

// The save's planted cells, "column row" each.
function plantedCells(save) {
  const cells = [];
  for (let at = 0; at < save.length; at += 32) {
    const f = (k) => save.readInt32LE(at + 4 * k);
    if (f(3) !== STAGE_EMPTY) cells.push({ column: f(0), row: f(1), stage: f(3), colour: [f(4), f(5), f(6)] });
  }
  return cells;
}

module.exports = { START, PARKED, saveWithF1, plantedCells };
