// The page played as a person plays it, with real mouse and key events through DevTools (at
// --device-pixels N device pixels a CSS pixel):
//   1. the screen-mode dialog shows with ウィンドウ checked; a click on フルスクリーン and one
//      back on ウィンドウ move the check; START opens the title scene, which is the golden's;
//   2. a click starts the garden, a drag over row 5 sows red seeds in columns 2 to 7, and F1
//      saves them into files/sf.dat, which IndexedDB keeps;
//   3. after a reload the dialog comes again and the kept save is there; F2 on the title is lost
//      as the game starts (the field is bare), and F2 in the garden shows the saved field again,
//      pixel for pixel as before the reload.
"use strict";

const path = require("path");
const { run, check, decodePng, comparePictures, crop } = require("./runner.cjs");

// The dialog's picture: its client area, in pixels of its 9-point font's dialog units.
const DIALOG = { width: 158, height: 173 };
const FACE = [0xd4, 0xd0, 0xc8];
const WINDOW_RADIO = { x: 34, y: 43 };       // the middle of the ウィンドウ radio button
const FULL_SCREEN_RADIO = { x: 34, y: 67 };  // and of フルスクリーン
const START = { x: 77, y: 108 };

// The picture: 640 x 480, the field's 15 x 14 cells in its left 512 columns. Cell (c, r) is under
// picture x 32c + 16 to 32c + 47 and y 32r + 32 to 32r + 63; its plant is drawn 64 pixels wide
// from x 32c, a stage-0 seed's red in the middle 16 of them.
const FIELD = { x: 0, y: 0, width: 512, height: 480 };
const ROW = 5;
const COLUMNS = [2, 3, 4, 5, 6, 7];
const SOWN = { x: 64, y: 156, width: 224, height: 96 };  // the sown plants' sprites
const TITLE_TEXTS = [{ x0: 200, y0: 60, x1: 640, y1: 104 }, { x0: 160, y0: 176, x1: 640, y1: 376 }];
const TEXT_TOLERANCE = 48;
const TITLE_CURSOR = { x: 120, y: 400 };  // where the title golden has the cursor
const PARKED = { x: 600, y: 300 };        // over the palette's empty foot: no field, no icon

const SAVE_BYTES = 6720;
const STAGE_EMPTY = 9;
const TIMER_PERIOD = 240;

function pixel(picture, x, y) {
  const i = (y * picture.width + x) * 4;
  return [picture.data[i], picture.data[i + 1], picture.data[i + 2]];
}

function dark(picture, point) {
  return pixel(picture, point.x, point.y).every((v) => v < 0x40);
}

// A seed's colour layer: red, no green, no blue; neither the soil nor any cursor has it.
function redPixels(picture, box) {
  let count = 0;
  for (let y = box.y; y < box.y + box.height; ++y) {
    for (let x = box.x; x < box.x + box.width; ++x) {
      const [r, g, b] = pixel(picture, x, y);
      if (r >= 64 && g === 0 && b === 0) ++count;
    }
  }
  return count;
}

function planted(save) {
  const cells = [];
  for (let at = 0; at < save.length; at += 32) {
    const f = (k) => save.readInt32LE(at + 4 * k);
    if (f(3) !== STAGE_EMPTY) cells.push({ column: f(0), row: f(1), timer: f(2), stage: f(3), colour: [f(4), f(5), f(6)] });
  }
  return cells;
}

function samePixels(a, b) {
  return Buffer.from(a.data).equals(Buffer.from(b.data));
}

async function dialogShown(page, what) {
  await page.until(what, (size) => {
    const canvas = document.getElementById("screen");
    return window.garden.pictures > 0 && canvas.width === size.width && canvas.height === size.height;
  }, DIALOG);
  const shown = await page.canvas();
  check(pixel(shown, 2, 2).join() === FACE.join(), `${what}: the dialog's face is ${pixel(shown, 2, 2)}, not ${FACE}`);
  return shown;
}

// Clicks a radio button and waits for the dialog to draw its check there.
async function choose(page, radio, other, name) {
  await page.click(radio.x, radio.y);
  const deadline = Date.now() + 10000;
  for (;;) {
    const shown = await page.canvas();
    if (dark(shown, radio) && !dark(shown, other)) break;
    check(Date.now() < deadline, `a click on ${name} did not check it`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  console.log(`dialog: a click on ${name} checked it and cleared the other`);
}

// START, then the title scene with the cursor parked where its golden has it.
async function startToTitle(page, golden, what) {
  await page.click(START.x, START.y);
  await page.until(`${what}: the game's picture after START`, () => {
    const canvas = document.getElementById("screen");
    return canvas.width === 640 && canvas.height === 480;
  });
  await page.move(TITLE_CURSOR.x, TITLE_CURSOR.y);
  await page.ticks(3, `${what}: the title's ticks`);
  const title = await page.canvas();
  const inText = (x, y) => TITLE_TEXTS.some((b) => x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1);
  const compared = comparePictures(title, golden, (x, y) => (inText(x, y) ? TEXT_TOLERANCE : 0));
  check(compared.beyond === 0, `${what}: the title differs from the golden in ${compared.beyond} pixels, the first:\n  ` +
    compared.first.join("\n  "));
  const shown = await page.page.evaluate(() => {
    const box = document.getElementById("screen").getBoundingClientRect();
    return { css: box.width / 640, device: (box.width * window.devicePixelRatio) / 640 };
  });
  console.log(`${what}: START showed the title scene, equal to title_scene.png outside its texts ` +
    `(${compared.differing} text pixels off by ${compared.worst} at most), ` +
    `each pixel ${shown.css} CSS pixels across, ${shown.device} device pixels`);
}

// The title's click, on the palette's strip where it sows nothing; the garden's first picture.
async function intoGarden(page, title, what) {
  await page.click(PARKED.x, PARKED.y);
  await page.ticks(3, `${what}: the garden's first ticks`);
  const garden = await page.canvas();
  check(!samePixels(crop(garden, 0, 0, 640, 480), crop(title, 0, 0, 640, 480)), `${what}: the click left the title on screen`);
  return garden;
}

async function idbHolds(page, expected) {
  return page.until("IndexedDB to keep the save", (bytes) => new Promise((resolve) => {
    const open = indexedDB.open("/garden");
    open.onerror = () => resolve(false);
    open.onsuccess = () => {
      const db = open.result;
      if (!db.objectStoreNames.contains("FILE_DATA")) {
        db.close();
        resolve(false);
        return;
      }
      const get = db.transaction("FILE_DATA").objectStore("FILE_DATA").get("/garden/files/sf.dat");
      get.onsuccess = () => {
        db.close();
        const contents = get.result && get.result.contents;
        // Kept as the typed array the file system held, often signed: compared as bytes.
        const kept = contents && new Uint8Array(contents.buffer, contents.byteOffset, contents.byteLength);
        resolve(!!kept && kept.length === bytes.length && kept.every((v, i) => v === bytes[i]) && kept.length);
      };
      get.onerror = () => {
        db.close();
        resolve(false);
      };
    };
  }), Array.from(expected), 15000);
}

run("play, save, reload and load", async ({ open, options }) => {
  const golden = decodePng(path.join(options.tests, "golden/title_scene.png"));
  const page = await open("");

  // 1. The dialog, its radio buttons, START.
  const dialog = await dialogShown(page, "first visit");
  check(dark(dialog, WINDOW_RADIO) && !dark(dialog, FULL_SCREEN_RADIO), "the dialog does not start with ウィンドウ checked");
  console.log(`dialog: ${DIALOG.width}x${DIALOG.height}, ウィンドウ checked`);
  await choose(page, FULL_SCREEN_RADIO, WINDOW_RADIO, "フルスクリーン");
  await choose(page, WINDOW_RADIO, FULL_SCREEN_RADIO, "ウィンドウ");
  await startToTitle(page, golden, "first visit");
  check(await page.saveFile() === null, "a fresh profile already has files/sf.dat");
  const title = await page.canvas();

  // 2. The garden, a drag of red seeds, F1.
  const bare = await intoGarden(page, title, "first visit");
  check(redPixels(bare, FIELD) === 0, "the new garden's field shows red before anything was sown");
  const y = 32 * ROW + 40;
  await page.move(32 * COLUMNS[0] + 16, y);
  await page.page.mouse.down();
  // Half a cell a step, a tick at each, so that every cell on the way is under the cursor once.
  for (let x = 32 * COLUMNS[0] + 24; x <= 32 * COLUMNS[COLUMNS.length - 1] + 40; x += 8) {
    await page.move(x, y);
    await page.ticks(1);
  }
  await page.page.mouse.up();
  await page.move(PARKED.x, PARKED.y);
  await page.ticks(2);
  await page.page.keyboard.press("F1");
  const saved = Buffer.from(await page.until("F1 to write files/sf.dat", () => {
    const bytes = window.garden.saveFile();
    return bytes && bytes.length === 6720 && Array.from(bytes);
  }));
  await page.ticks(2);
  const sown = await page.canvas();

  const cells = planted(saved);
  const expected = COLUMNS.map((column) => `${column} ${ROW} stage 0 colour 255,0,0`);
  check(cells.map((c) => `${c.column} ${c.row} stage ${c.stage} colour ${c.colour}`).join("\n") === expected.join("\n"),
    `F1 saved, besides soil:\n${JSON.stringify(cells)}\nexpected:\n${expected.join("\n")}`);
  const latest = Math.max(...cells.map((c) => c.timer));
  // Far enough from a stage's end that the pictures before and after the reload show stage 0.
  check(latest < TIMER_PERIOD - 40, `the seeds were saved with timers up to ${latest}: too near their next stage`);
  console.log(`F1 saved ${SAVE_BYTES} bytes: red stage-0 seeds in row ${ROW}, columns ${COLUMNS.join(", ")} (timers up to ${latest})`);
  for (const column of COLUMNS) {
    const reds = redPixels(sown, { x: 32 * column + 16, y: SOWN.y, width: 32, height: SOWN.height });
    check(reds > 0, `column ${column}: no red seed on screen`);
  }
  const total = redPixels(sown, FIELD);
  check(redPixels(sown, SOWN) === total, `red shows in the field outside the sown cells: ${total - redPixels(sown, SOWN)} pixels`);
  check(!samePixels(crop(sown, SOWN.x, SOWN.y, SOWN.width, SOWN.height), crop(bare, SOWN.x, SOWN.y, SOWN.width, SOWN.height)),
    "the sown cells look like bare soil");
  console.log(`on screen: ${total} red pixels, in each sown column and nowhere else in the field`);
  console.log(`IndexedDB keeps files/sf.dat: ${await idbHolds(page, saved)} bytes, the save's`);

  // 3. A reload: the dialog again, the kept save, F2 lost on the title, F2 in the garden.
  await page.page.reload({ waitUntil: "load" });
  await dialogShown(page, "after the reload");
  check(dark(await page.canvas(), WINDOW_RADIO), "after the reload ウィンドウ is not checked");
  const kept = await page.saveFile();
  check(kept !== null && kept.equals(saved), `after the reload files/sf.dat is ${kept === null ? "missing" : kept.length + " bytes, not the save"}`);
  console.log(`after the reload: the dialog again; files/sf.dat is the save, ${kept.length} bytes equal`);
  await startToTitle(page, golden, "after the reload");
  await page.page.keyboard.press("F2");
  await page.ticks(2);
  const lost = await intoGarden(page, await page.canvas(), "after the reload");
  const lostField = crop(lost, FIELD.x, FIELD.y, FIELD.width, FIELD.height);
  check(samePixels(lostField, crop(bare, FIELD.x, FIELD.y, FIELD.width, FIELD.height)),
    `F2 on the title was not lost as the garden started: ${comparePictures(lostField, crop(bare, FIELD.x, FIELD.y, FIELD.width, FIELD.height)).differing} field pixels differ from bare soil`);
  console.log("F2 on the title: lost as the garden started, the field is bare soil as in the first garden");

  await page.page.keyboard.press("F2");
  await page.ticks(3, "the loaded garden's ticks");
  const loaded = await page.canvas();
  const before = crop(sown, FIELD.x, FIELD.y, FIELD.width, FIELD.height);
  const after = crop(loaded, FIELD.x, FIELD.y, FIELD.width, FIELD.height);
  const compared = comparePictures(after, before);
  check(compared.differing === 0, `after F2 ${compared.differing} field pixels differ from before the reload, the first:\n  ` + compared.first.join("\n  "));
  check(!samePixels(crop(loaded, SOWN.x, SOWN.y, SOWN.width, SOWN.height), crop(bare, SOWN.x, SOWN.y, SOWN.width, SOWN.height)),
    "after F2 the sown cells look like bare soil");
  console.log(`F2 in the garden: the field (${FIELD.width}x${FIELD.height}) equals the one saved before the reload, ` +
    `pixel for pixel, ${redPixels(loaded, SOWN)} red seed pixels`);
  const status = await page.status();
  check(status.errors.length === 0, `standard error said ${JSON.stringify(status.errors)}`);
});
