// The page's time to play a replay script: start-up and every tick, drawn and presented, as
// window.garden.replayMs measures them from main's start to the replay's end. A benchmark
// that prints, never a test that fails on a figure.
//
//   node bench/web_replay.cjs --site SITE --tests SOURCE_TESTS --modules NODE_MODULES_PREFIX
//                             --script PATH_UNDER_TESTS --runs N
"use strict";

const path = require("path");
const { run, check } = require(path.join(__dirname, "..", "tests", "web", "runner.cjs"));

function take(name) {
  const at = process.argv.indexOf("--" + name);
  check(at > 0 && at + 1 < process.argv.length, `--${name} is needed`);
  const value = process.argv[at + 1];
  process.argv.splice(at, 2);
  return value;
}

const script = take("script");
const runs = Number(take("runs"));

run("web replay timing", async ({ open }) => {
  const times = [];
  for (let i = 0; i < runs; ++i) {
    const page = await open("?replay=" + encodeURIComponent("tests/" + script));
    await page.until("the replay's end", () => window.garden.state === "replayed", null, 120000);
    times.push(await page.page.evaluate(() => window.garden.replayMs));
    await page.page.close();
  }
  console.log("page replay ms: " + times.map((t) => t.toFixed(1)).join(" "));
});
