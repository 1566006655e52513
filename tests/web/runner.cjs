// What every browser test of the page shares: a static server of its own on a free loopback
// port (the built site, and the source tree's tests/ under /tests/ for scripts and goldens), a
// headless chromium with a fresh profile, pages with the picture read back, PNG goldens decoded,
// and everything closed again however the test ends.
//
//   node TEST.cjs --site SITE_DIR --tests SOURCE_TESTS_DIR --modules NODE_MODULES_PREFIX
//                 [--device-pixels N]
//
// Pages are 1300 x 1000 CSS pixels, N device pixels each (1 unless given).
//
// The browser is $GARDEN_CHROMIUM, else chromium on PATH. Without one the test fails, unless
// GARDEN_WEB_TESTS_MAY_SKIP=1, when it is skipped (exit 77).
"use strict";

const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");
const zlib = require("zlib");
const { createRequire } = require("module");

const SKIPPED = 77;
const VIEWPORT = { width: 1300, height: 1000 };  // the game's picture at twice its size
const CHROMIUM_FLAGS = [
  "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
  "--disable-component-update", "--disable-sync",
  // A page that is not in front still gets its frames and timers: the clock is under test.
  "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
  "--disable-backgrounding-occluded-windows", "--mute-audio",
];

class Failure extends Error {}

function check(condition, message) {
  if (!condition) throw new Failure(message);
}

function options() {
  const found = {};
  const argv = process.argv.slice(2);
  for (let i = 0; i < argv.length; i += 2) {
    if (!argv[i].startsWith("--") || i + 1 >= argv.length) throw new Error("bad arguments: " + argv.join(" "));
    found[argv[i].slice(2)] = argv[i + 1];
  }
  for (const name of ["site", "tests", "modules"]) {
    if (!found[name]) throw new Error("--" + name + " DIR is needed");
    found[name] = path.resolve(found[name]);
  }
  return found;
}

function findChromium() {
  if (process.env.GARDEN_CHROMIUM) return fs.existsSync(process.env.GARDEN_CHROMIUM) ? process.env.GARDEN_CHROMIUM : null;
  for (const folder of (process.env.PATH || "").split(path.delimiter)) {
    for (const name of ["chromium", "chromium-browser"]) {
      const candidate = path.join(folder || ".", name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch (e) {
        // not here
      }
    }
  }
  return null;
}

const TYPES = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8",
  ".cjs": "text/javascript; charset=utf-8", ".css": "text/css; charset=utf-8",
  ".wasm": "application/wasm", ".png": "image/png", ".json": "application/json",
  ".replay": "text/plain; charset=utf-8", ".ttf": "font/ttf",
};

// Serves the site at / and the tests' fixtures at /tests/, nothing outside them. Each answered
// request is kept in `served` with the body's size and the file it came from.
function startServer(roots) {
  const served = [];
  const server = http.createServer((request, response) => {
    let file = null;
    let urlPath = "/";
    try {
      urlPath = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
      const [prefix, root] = urlPath.startsWith("/tests/") ? ["/tests/", roots.tests] : ["/", roots.site];
      const relative = urlPath.slice(prefix.length) || "index.html";
      const resolved = path.resolve(root, relative);
      if (resolved.startsWith(root + path.sep) && fs.statSync(resolved).isFile()) file = resolved;
    } catch (e) {
      file = null;
    }
    if (request.method !== "GET" && request.method !== "HEAD") {
      response.writeHead(405).end();
      return;
    }
    if (!file) {
      served.push({ path: urlPath, status: 404, bytes: 0 });
      response.writeHead(404, { "Content-Type": "text/plain" }).end("not found");
      return;
    }
    const body = fs.readFileSync(file);
    served.push({ path: urlPath, status: 200, bytes: body.length, file });
    response.writeHead(200, {
      "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
      "Content-Length": body.length,
      "Cache-Control": "no-store",
    });
    response.end(request.method === "HEAD" ? undefined : body);
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () => resolve({ server, served, url: `http://127.0.0.1:${server.address().port}` }));
  });
}

// A PNG of 8-bit RGB or RGBA, not interlaced, as RGBA bytes.
function decodePng(file) {
  const bytes = fs.readFileSync(file);
  check(bytes.subarray(0, 8).equals(Buffer.from([137, 80, 78, 71, 13, 10, 26, 10])), file + " is not a PNG");
  let width = 0, height = 0, colourType = 0;
  const compressed = [];
  for (let at = 8; at < bytes.length;) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString("latin1", at + 4, at + 8);
    const chunk = bytes.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") {
      width = chunk.readUInt32BE(0);
      height = chunk.readUInt32BE(4);
      colourType = chunk[9];
      check(chunk[8] === 8 && (colourType === 2 || colourType === 6) && chunk[12] === 0,
        file + ": only 8-bit RGB or RGBA without interlace is read here");
    } else if (type === "IDAT") {
      compressed.push(chunk);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(compressed));
  const channels = colourType === 6 ? 4 : 3;
  const stride = width * channels;
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? rows[y * stride + i - channels] : 0;
      const b = y > 0 ? rows[(y - 1) * stride + i] : 0;
      const c = i >= channels && y > 0 ? rows[(y - 1) * stride + i - channels] : 0;
      let predicted = 0;
      if (filter === 1) predicted = a;
      else if (filter === 2) predicted = b;
      else if (filter === 3) predicted = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      } else check(filter === 0, file + ": unknown PNG filter " + filter);
      rows[y * stride + i] = (line[i] + predicted) & 0xff;
    }
  }
  const data = new Uint8Array(width * height * 4);
  for (let i = 0; i < width * height; ++i) {
    for (let k = 0; k < 3; ++k) data[i * 4 + k] = rows[i * channels + k];
    data[i * 4 + 3] = channels === 4 ? rows[i * 4 + 3] : 255;
  }
  return { width, height, data };
}

// Compares two RGBA pictures by colour (alpha aside). `tolerance(x, y)` is how far each channel
// may be off there. Returns the count of pixels beyond it, the worst difference of all and the
// first few that differ.
function comparePictures(actual, expected, tolerance = () => 0) {
  check(actual.width === expected.width && actual.height === expected.height,
    `the picture is ${actual.width}x${actual.height}, the golden ${expected.width}x${expected.height}`);
  let beyond = 0, differing = 0, worst = 0;
  const first = [];
  for (let y = 0; y < actual.height; ++y) {
    for (let x = 0; x < actual.width; ++x) {
      const i = (y * actual.width + x) * 4;
      let off = 0;
      for (let k = 0; k < 3; ++k) off = Math.max(off, Math.abs(actual.data[i + k] - expected.data[i + k]));
      if (off === 0) continue;
      ++differing;
      worst = Math.max(worst, off);
      if (off > tolerance(x, y)) {
        ++beyond;
        if (first.length < 8) first.push(`(${x}, ${y}) ${hex(actual.data, i)} against ${hex(expected.data, i)}`);
      }
    }
  }
  return { beyond, differing, worst, first };
}

function hex(data, i) {
  return "#" + [0, 1, 2].map((k) => data[i + k].toString(16).padStart(2, "0")).join("");
}

// The pixels of a rectangle, as a buffer of RGBA rows.
function crop(picture, x, y, width, height) {
  const out = Buffer.alloc(width * height * 4);
  for (let row = 0; row < height; ++row) {
    const from = ((y + row) * picture.width + x) * 4;
    out.set(picture.data.subarray(from, from + width * 4), row * width * 4);
  }
  return { width, height, data: out };
}

function sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

// A page of the test's browser, with what it said kept for the report of a failure.
class GardenPage {
  constructor(page, base) {
    this.page = page;
    this.base = base;
    this.said = [];
    page.on("console", (message) => this.said.push(`console.${message.type()}: ${message.text()}`));
    page.on("pageerror", (error) => this.said.push("page error: " + error.message));
    page.on("requestfailed", (request) => this.said.push("request failed: " + request.url()));
    page.on("response", (response) => {
      if (response.status() >= 400) this.said.push(`HTTP ${response.status()}: ${response.url()}`);
    });
  }

  async open(query = "") {
    await this.page.goto(this.base + "/" + query, { waitUntil: "load" });
  }

  status() {
    return this.page.evaluate(() => {
      const g = window.garden;
      return g ? { state: g.state, exitCode: g.exitCode, pictures: g.pictures, errors: g.errors.slice() } : null;
    });
  }

  // Polls a function of the page until it returns a true value, which is returned.
  async until(what, fn, arg, timeout = 30000) {
    try {
      const handle = await this.page.waitForFunction(fn, { timeout, polling: 20 }, arg);
      return await handle.jsonValue();
    } catch (error) {
      let status = null;
      try {
        status = await this.status();
      } catch (e) {
        // the page is gone
      }
      throw new Failure(`waited ${timeout} ms for ${what}: ${error.message}; the page: ${JSON.stringify(status)}`);
    }
  }

  pictures() {
    return this.page.evaluate(() => window.garden.pictures);
  }

  // Until `count` more pictures were shown: as many ticks of the running game.
  async ticks(count, what = count + " more pictures") {
    const from = await this.pictures();
    await this.until(what, (target) => window.garden.pictures >= target, from + count);
  }

  // The canvas as the player sees it: its own pixels, the game's picture.
  async canvas() {
    const shown = await this.page.evaluate(() => {
      const canvas = document.getElementById("screen");
      const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
      let text = "";
      for (let i = 0; i < data.length; i += 0x8000) text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
      return { width: canvas.width, height: canvas.height, data: btoa(text) };
    });
    return { width: shown.width, height: shown.height, data: new Uint8Array(Buffer.from(shown.data, "base64")) };
  }

  // A shot the page kept, or the save file, as bytes (null when missing).
  async bytes(expression) {
    const encoded = await this.page.evaluate((source) => {
      const bytes = (0, eval)(source);
      if (!bytes) return null;
      let text = "";
      for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      return btoa(text);
    }, expression);
    return encoded === null ? null : Buffer.from(encoded, "base64");
  }

  async shot(name) {
    const size = await this.page.evaluate((n) => {
      const shot = window.garden.shots[n];
      return shot ? { width: shot.width, height: shot.height } : null;
    }, name);
    if (!size) return null;
    const data = await this.bytes(`window.garden.shots[${JSON.stringify(name)}].data`);
    return { ...size, data: new Uint8Array(data) };
  }

  saveFile() {
    return this.bytes("window.garden.saveFile()");
  }

  // The page point over the middle of the picture's pixel (x, y), however the canvas is scaled.
  pointOf(x, y) {
    return this.page.evaluate((px, py) => {
      const canvas = document.getElementById("screen");
      const box = canvas.getBoundingClientRect();
      return { x: box.left + ((px + 0.5) * box.width) / canvas.width, y: box.top + ((py + 0.5) * box.height) / canvas.height };
    }, x, y);
  }

  async move(x, y) {
    const point = await this.pointOf(x, y);
    await this.page.mouse.move(point.x, point.y);
  }

  async click(x, y) {
    await this.move(x, y);
    await this.page.mouse.down();
    await this.page.mouse.up();
  }
}

// Runs one test: its body gets { browser, open(query), served, options, url }. Prints PASS or FAIL
// with the reason and exits accordingly; the browser, its profile and the server go in any case.
async function run(name, body, { timeoutMs = 100000 } = {}) {
  let browser = null, server = null, profile = null;
  const pages = [];
  const finish = async (code) => {
    try {
      if (browser) await Promise.race([browser.close(), sleep(5000)]);
    } catch (e) {
      // already gone
    }
    if (browser && browser.process() && browser.process().exitCode === null) browser.process().kill("SIGKILL");
    if (server) server.server.close();
    if (profile) fs.rmSync(profile, { recursive: true, force: true });
    process.exit(code);
  };
  const watchdog = setTimeout(() => {
    console.log(`FAIL ${name}: not finished after ${timeoutMs} ms`);
    finish(1);
  }, timeoutMs);
  for (const signal of ["SIGINT", "SIGTERM", "SIGHUP"]) process.on(signal, () => finish(1));

  try {
    const where = options();
    const chromium = findChromium();
    if (!chromium) {
      const why = "no chromium: set GARDEN_CHROMIUM or put chromium on PATH (Debian's package chromium)";
      if (process.env.GARDEN_WEB_TESTS_MAY_SKIP === "1") {
        console.log(`skipped: ${name}: ${why}`);
        clearTimeout(watchdog);
        return finish(SKIPPED);
      }
      throw new Failure(why);
    }
    let puppeteer;
    try {
      puppeteer = createRequire(path.join(where.modules, "package.json"))("puppeteer-core");
    } catch (error) {
      throw new Failure(`puppeteer-core is not installed under ${where.modules}: ${error.message}`);
    }
    check(fs.existsSync(path.join(where.site, "index.html")), `no built page in ${where.site}`);
    server = await startServer({ site: where.site, tests: where.tests });
    profile = fs.mkdtempSync(path.join(os.tmpdir(), "garden-chromium-"));
    const args = [...CHROMIUM_FLAGS];
    // Chromium's sandbox refuses to start as root; a user keeps it.
    if (process.getuid?.() === 0) args.push("--no-sandbox");
    const viewport = { ...VIEWPORT, deviceScaleFactor: Number(where["device-pixels"] || 1) };
    check(viewport.deviceScaleFactor > 0, "--device-pixels needs a positive number");
    browser = await puppeteer.launch({
      executablePath: chromium, headless: true, userDataDir: profile, args,
      defaultViewport: viewport, handleSIGINT: false, handleSIGTERM: false, handleSIGHUP: false,
    });
    const open = async (query = "", context = browser.defaultBrowserContext()) => {
      const page = new GardenPage(await context.newPage(), server.url);
      await page.page.setViewport(viewport);
      pages.push(page);
      if (query !== null) await page.open(query);
      return page;
    };
    await body({ browser, open, served: server.served, options: where, url: server.url });
    clearTimeout(watchdog);
    console.log(`PASS ${name}`);
    return finish(0);
  } catch (error) {
    clearTimeout(watchdog);
    console.log(`FAIL ${name}: ${error instanceof Failure ? error.message : error.stack}`);
    for (const page of pages) {
      for (const line of page.said.slice(-20)) console.log("  " + line);
    }
    return finish(1);
  }
}

module.exports = { run, check, Failure, decodePng, comparePictures, crop, sleep };
