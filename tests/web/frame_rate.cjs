// The game's clock in a browser: once the title shows, the page presents one picture a tick,
// and over 5 s of the page's own time that is 60 a second, give or take 2.
"use strict";

const { run, check } = require("./runner.cjs");

const SECONDS = 5;
const RATE = 60;
const TOLERANCE = 2;
const START = { x: 77, y: 108 };  // the dialog's START button

run("frame rate", async ({ open }) => {
  const page = await open("");
  await page.until("the screen-mode dialog", () => window.garden.pictures > 0 && document.getElementById("screen").width === 158);
  await page.click(START.x, START.y);
  await page.until("the title after START", () => document.getElementById("screen").width === 640);
  await page.move(40, 440);
  await page.ticks(30, "the title's first ticks");

  // Counted inside the page, each second on the page's clock, so the test's own round trips
  // cost nothing.
  const counted = await page.page.evaluate((seconds) => new Promise((resolve) => {
    const start = performance.now();
    const from = window.garden.pictures;
    const each = [];
    let last = from;
    const timer = setInterval(() => {
      const now = window.garden.pictures;
      each.push(now - last);
      last = now;
      if (each.length === seconds) {
        clearInterval(timer);
        resolve({ pictures: now - from, ms: performance.now() - start, each });
      }
    }, 1000);
  }), SECONDS);
  const rate = (counted.pictures * 1000) / counted.ms;
  console.log(`title scene: ${counted.pictures} pictures in ${counted.ms.toFixed(0)} ms, ${rate.toFixed(2)} a second ` +
    `(each second: ${counted.each.join(", ")})`);
  check(Math.abs(rate - RATE) <= TOLERANCE, `${rate.toFixed(2)} pictures a second, not ${RATE} ± ${TOLERANCE}`);
  const status = await page.status();
  check(status.state === "running" && status.errors.length === 0, `the page: ${JSON.stringify(status)}`);
});
