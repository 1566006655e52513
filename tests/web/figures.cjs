// Figures of the page, printed, not judged: what a first visit downloads (every file the page
// fetched, from DevTools' network events, and the served bodies file by file) and how long it
// takes from the navigation to the screen-mode dialog's first picture. Each visit is a fresh
// browser context, so nothing comes from a cache.
"use strict";

const fs = require("fs");
const zlib = require("zlib");
const { run, check } = require("./runner.cjs");

const VISITS = 3;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

run("figures", async ({ browser, open, served }) => {
  const visits = [];
  for (let visit = 0; visit < VISITS; ++visit) {
    const context = await browser.createBrowserContext();
    const page = await open(null, context);
    const network = await page.page.createCDPSession();
    await network.send("Network.enable");
    await network.send("Network.setCacheDisabled", { cacheDisabled: true });
    const urls = new Map();
    let transferred = 0;
    network.on("Network.responseReceived", (event) => urls.set(event.requestId, event.response.url));
    network.on("Network.loadingFinished", (event) => {
      if (urls.has(event.requestId)) transferred += event.encodedDataLength;
    });
    const servedFrom = served.length;
    await page.open("");
    await page.until("the dialog's first picture", () => window.garden.firstPictureAt !== null, null, 60000);
    const timing = await page.page.evaluate(() => {
      const navigation = performance.getEntriesByType("navigation")[0];
      return { firstPicture: window.garden.firstPictureAt, loaded: navigation.loadEventEnd, state: window.garden.state };
    });
    check(timing.state === "running", `visit ${visit + 1}: the page is ${timing.state}`);
    const files = served.slice(servedFrom);
    const bytes = files.filter((f) => f.status === 200).reduce((sum, f) => sum + f.bytes, 0);
    visits.push({ ...timing, transferred, bytes, files, requests: urls.size });
    console.log(`visit ${visit + 1}: first picture ${timing.firstPicture.toFixed(0)} ms after the navigation ` +
      `(load event at ${timing.loaded.toFixed(0)} ms); ${urls.size} responses, ${transferred} bytes transferred, ` +
      `${bytes} bytes of files served`);
    await network.detach();
    await context.close();
  }
  // This server sends every file as it is; one that compresses would send about gzip's size.
  console.log("files of the first visit:     bytes   gzip -9");
  let packed = 0;
  for (const file of visits[0].files) {
    // A file that gzip does not make smaller (one already packed) goes as it is.
    const gzipped = file.file ? Math.min(file.bytes, zlib.gzipSync(fs.readFileSync(file.file), { level: 9 }).length) : 0;
    packed += gzipped;
    console.log(`  ${file.path.padEnd(22)} ${String(file.bytes).padStart(9)} ${String(gzipped).padStart(9)}` +
      (file.status === 200 ? "" : `  (${file.status})`));
  }
  console.log(`download: ${median(visits.map((v) => v.transferred))} bytes transferred ` +
    `(${(median(visits.map((v) => v.bytes)) / 1048576).toFixed(2)} MiB of files; ${packed} bytes as gzip -9 would send them)`);
  console.log(`navigation to the dialog's first picture: median ${median(visits.map((v) => v.firstPicture)).toFixed(0)} ms ` +
    `of ${VISITS} visits (${visits.map((v) => v.firstPicture.toFixed(0)).join(", ")} ms)`);
});
