// Replay scripts played by the page (?replay=URL) against the desktop program's goldens: the
// save it leaves, byte for byte, and the picture its last `shot` took, pixel for pixel (the
// title's texts, anti-aliased by FreeType, within the desktop test's tolerance).
//
//   node replays.cjs OPTIONS --case NAME[,NAME...]
"use strict";

const fs = require("fs");
const path = require("path");
const { run, check, decodePng, comparePictures } = require("./runner.cjs");

// The title at (208, 64) in the 32-pixel font with its shadows, the eight lines from (166, 180)
// every 24 pixels in the 16-pixel font; both run towards the right edge.
const TITLE_TEXTS = [{ x0: 200, y0: 60, x1: 640, y1: 104 }, { x0: 160, y0: 176, x1: 640, y1: 376 }];
const TEXT_TOLERANCE = 48;

// Paths under the source tree's tests/.
const CASES = {
  palette_water: { script: "replays/palette_water.replay", save: "replays/palette_water.sf.dat", golden: "replays/palette_water.png" },
  reset_icon: { script: "replays/reset_icon.replay", save: "replays/reset_icon.sf.dat", golden: "replays/reset_icon.png" },
  sow_grow_save: { script: "replays/sow_grow_save.replay", save: "replays/sow_grow_save.sf.dat", golden: "replays/sow_grow_save.png" },
  // The cursor parked where the golden has it, nothing saved.
  title: { script: "web/title.replay", golden: "golden/title_scene.png", texts: TITLE_TEXTS },
};

const RECORD = 32;  // one cell of the save: eight 32-bit fields

function describeCell(bytes, at) {
  const fields = [];
  for (let k = 0; k < 8; ++k) fields.push(bytes.readInt32LE(at + 4 * k));
  const [column, row, timer, stage, red, green, blue, wobble] = fields;
  return `column ${column} row ${row} timer ${timer} stage ${stage} colour (${red}, ${green}, ${blue}) wobble ${wobble}`;
}

function compareSaves(actual, expected) {
  check(actual !== null, "the replay left no files/sf.dat");
  check(actual.length === expected.length, `files/sf.dat has ${actual.length} bytes, the golden ${expected.length}`);
  const cells = [];
  for (let at = 0; at < expected.length; at += RECORD) {
    if (!actual.subarray(at, at + RECORD).equals(expected.subarray(at, at + RECORD))) cells.push(at);
  }
  check(cells.length === 0, `${cells.length} of ${expected.length / RECORD} cells differ, the first:\n` +
    cells.slice(0, 4).map((at) => `  the page's: ${describeCell(actual, at)}\n  the golden: ${describeCell(expected, at)}`).join("\n"));
}

function lastShotOf(script) {
  const shots = [...script.matchAll(/^\s*\d+\s+shot\s+(\S+)/gm)].map((match) => match[1]);
  check(shots.length > 0, "the script takes no shot");
  return shots[shots.length - 1];
}

const caseArgument = process.argv.indexOf("--case");
const names = caseArgument > 0 ? process.argv[caseArgument + 1].split(",") : Object.keys(CASES);
process.argv.splice(caseArgument > 0 ? caseArgument : process.argv.length, 2);

run("replays " + names.join(", "), async ({ open, options }) => {
  for (const name of names) {
    const found = CASES[name];
    check(found, `no case ${name}; the cases: ${Object.keys(CASES).join(", ")}`);
    const script = fs.readFileSync(path.join(options.tests, found.script), "utf8");
    const shotName = lastShotOf(script);
    const page = await open(`?replay=/tests/${found.script}`);
    const state = await page.until(`${name} to be replayed`,
      () => ["replayed", "ended", "failed"].includes(window.garden.state) && window.garden.state, null, 60000);
    const status = await page.status();
    check(state === "replayed" && status.exitCode === 0,
      `${name}: the page ended as ${state} with exit code ${status.exitCode}; standard error: ${JSON.stringify(status.errors)}`);
    check(status.errors.length === 0, `${name}: standard error said ${JSON.stringify(status.errors)}`);

    if (found.save) {
      const golden = fs.readFileSync(path.join(options.tests, found.save));
      compareSaves(await page.saveFile(), golden);
      console.log(`${name}: files/sf.dat equals ${found.save}, ${golden.length} bytes`);
    }

    const shot = await page.shot(shotName);
    check(shot !== null, `${name}: no shot ${shotName}; the page has ${await page.page.evaluate(() => Object.keys(window.garden.shots).join(", "))}`);
    const last = await page.page.evaluate((n) => window.garden.lastFrame === window.garden.shots[n], shotName);
    check(last, `${name}: garden.lastFrame is not the shot ${shotName}`);
    const golden = decodePng(path.join(options.tests, found.golden));
    const inText = (x, y) => (found.texts || []).some((b) => x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1);
    const compared = comparePictures(shot, golden, (x, y) => (inText(x, y) ? TEXT_TOLERANCE : 0));
    check(compared.beyond === 0, `${name}: ${compared.beyond} pixels of ${shotName} differ from ${found.golden}` +
      (found.texts ? ` beyond ${TEXT_TOLERANCE} in the texts or at all elsewhere` : "") + ", the first:\n  " + compared.first.join("\n  "));
    console.log(`${name}: ${shotName} (${shot.width}x${shot.height}) equals ${found.golden}` +
      (found.texts ? ` outside the texts; in them ${compared.differing} pixels differ, by ${compared.worst} at most (${TEXT_TOLERANCE} allowed)`
        : " pixel for pixel"));
    await page.page.close();
  }
});
