// The page around the game: it queues what the player does on the canvas, lets the game wait
// for it between ticks without holding up the browser, draws the finished pictures, keeps the
// player's files in the browser and, with ?replay=URL[&seed=N], plays a replay script as the
// desktop program's --replay does. window.garden tells tests and tools how it went.
"use strict";

(function () {
  const params = new URLSearchParams(location.search);
  const replayUrl = params.get("replay");
  const stage = document.getElementById("stage");
  const canvas = document.getElementById("screen");
  const context = canvas.getContext("2d", { alpha: false });

  const DATA = "/site";       // the served atlas, icons and fonts
  // The player's own files, kept in IndexedDB: each fsync of a save stores them there.
  const PLAYER = "/garden";
  const RUN = "/run";         // where a replay runs, as a working folder
  // What the game reads of the served files; a name served compressed ends in .gz here.
  const SERVED = ["files/system.dds.gz", "files/icon32.dds.gz", "fonts/ipag.ttf", "fonts/ipagp.ttf"];
  // The browser's mouse buttons (left, middle, right, back, forward) as the game numbers them.
  const BUTTONS = [0, 2, 1, 3, 4];
  // Keys the browser keeps for itself: its developer tools and its own full screen.
  const BROWSER_KEYS = new Set(["F11", "F12"]);

  const queue = [];
  let wake = null;
  let image = null;
  let wantFullScreen = false;
  let askingFullScreen = false;

  const status = {
    state: "loading",   // loading, running, ended, replayed, failed
    exitCode: null,
    pictures: 0,        // pictures shown so far: one a tick once the game runs
    firstPictureAt: null,
    startedAt: null,    // performance.now() as the program started
    replayMs: null,     // how long a replay took to play
    shots: {},
    lastFrame: null,    // { width, height, data: RGBA bytes }
    errors: [],
    saveFile() {
      const path = (replayUrl ? RUN : PLAYER) + "/files/sf.dat";
      try {
        return FS.readFile(path);
      } catch (e) {
        return null;
      }
    },
  };
  window.garden = status;

  function push(event) {
    queue.push(event);
    if (wake) wake();
  }

  // A point on the page as the canvas's device pixel under it, from its top-left corner; the
  // game maps it to its picture's pixel. Beyond the canvas the values run on.
  function pictureAt(clientX, clientY) {
    const box = canvas.getBoundingClientRect();
    const x = Math.floor((clientX - box.left) * devicePixels());
    const y = Math.floor((clientY - box.top) * devicePixels());
    return { x, y };
  }

  function devicePixels() {
    return window.devicePixelRatio || 1;
  }

  function seen() {
    return document.visibilityState === "visible";
  }

  const page = {
    take() {
      return queue.shift();
    },
    // Until something is queued, the next frame is drawn (while the page is seen) or the time
    // is up; a hidden page has no frames and waits on its timer alone.
    wait(timeoutMs) {
      return new Promise((resolve) => {
        let timer = 0;
        let frame = 0;
        const finish = () => {
          wake = null;
          clearTimeout(timer);
          if (frame) cancelAnimationFrame(frame);
          resolve();
        };
        if (queue.length) {
          resolve();
          return;
        }
        wake = finish;
        timer = setTimeout(finish, timeoutMs);
        if (seen()) frame = requestAnimationFrame(finish);
      });
    },
    show(rgba, width, height, scale) {
      if (canvas.width !== width || canvas.height !== height || !image) {
        canvas.width = width;
        canvas.height = height;
        image = context.createImageData(width, height);
      }
      image.data.set(rgba);
      context.putImageData(image, 0, 0);
      canvas.style.width = width * scale + "px";
      canvas.style.height = height * scale + "px";
      status.pictures += 1;
      if (status.firstPictureAt === null) status.firstPictureAt = performance.now();
    },
    viewport() {
      return {
        width: Math.floor(window.innerWidth),
        height: Math.floor(window.innerHeight),
        devicePixels: devicePixels(),
      };
    },
    setFullScreen(on) {
      wantFullScreen = on;
      if (on && !document.fullscreenElement) {
        // Asked once while the player's key still counts as a gesture; refused, the picture
        // fills the page instead.
        if (askingFullScreen || !stage.requestFullscreen) return;
        askingFullScreen = true;
        stage.requestFullscreen().catch(() => {}).finally(() => (askingFullScreen = false));
      } else if (!on && document.fullscreenElement) {
        document.exitFullscreen().catch(() => {});
      }
    },
    fullScreen() {
      return wantFullScreen;
    },
    showPointer(shown) {
      canvas.style.cursor = shown ? "" : "none";
    },
    ended(exitCode) {
      status.state = "ended";
      status.exitCode = exitCode;
      if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
      document.getElementById("ended").hidden = false;
      document.getElementById("again").focus();
    },
    replayed(exitCode) {
      status.replayMs = performance.now() - status.startedAt;
      status.state = "replayed";
      status.exitCode = exitCode;
    },
    shot(path, argb, width, height) {
      status.shots[path] = { width, height, data: rgbaOf(argb) };
      status.lastFrame = status.shots[path];
    },
    setIcon(argb, width, height) {
      const picture = document.createElement("canvas");
      picture.width = width;
      picture.height = height;
      picture.getContext("2d").putImageData(new ImageData(new Uint8ClampedArray(rgbaOf(argb, true).buffer), width, height), 0, 0);
      document.getElementById("icon").href = picture.toDataURL("image/png");
    },
  };

  // 0xAARRGGBB texels as RGBA bytes, opaque unless their alpha is kept.
  function rgbaOf(argb, keepAlpha = false) {
    const data = new Uint8Array(argb.length * 4);
    for (let i = 0; i < argb.length; ++i) {
      const pixel = argb[i];
      data[i * 4] = (pixel >>> 16) & 0xff;
      data[i * 4 + 1] = (pixel >>> 8) & 0xff;
      data[i * 4 + 2] = pixel & 0xff;
      data[i * 4 + 3] = keepAlpha ? pixel >>> 24 : 0xff;
    }
    return data;
  }

  function keyEvent(kind, event) {
    // The browser's own shortcuts stay the browser's, and so do all keys once the game ended
    // (Enter on the page's button starts it again).
    if (event.ctrlKey || event.metaKey || BROWSER_KEYS.has(event.code)) return;
    if (status.state !== "running") return;
    event.preventDefault();
    push({
      kind,
      keyCode: event.keyCode,
      code: event.code,
      shift: event.shiftKey,
      repeat: event.repeat,
      alt: event.altKey,
    });
  }

  function listen() {
    window.addEventListener("keydown", (event) => keyEvent(1, event));
    window.addEventListener("keyup", (event) => keyEvent(2, event));
    canvas.addEventListener("pointerdown", (event) => {
      event.preventDefault();
      stage.focus();
      canvas.setPointerCapture(event.pointerId);
      push({ kind: 3, button: BUTTONS[event.button] ?? -1, ...pictureAt(event.clientX, event.clientY) });
    });
    window.addEventListener("pointerup", (event) => {
      push({ kind: 4, button: BUTTONS[event.button] ?? -1, ...pictureAt(event.clientX, event.clientY) });
    });
    window.addEventListener("pointermove", (event) => {
      push({ kind: 5, ...pictureAt(event.clientX, event.clientY) });
    });
    canvas.addEventListener("wheel", (event) => {
      event.preventDefault();
      if (event.deltaY !== 0) push({ kind: 6, z: event.deltaY < 0 ? 1 : -1 });
    }, { passive: false });
    canvas.addEventListener("contextmenu", (event) => event.preventDefault());
    document.addEventListener("visibilitychange", () => push({ kind: 7, on: seen() }));
    document.addEventListener("fullscreenchange", () => {
      if (!document.fullscreenElement) wantFullScreen = false;
    });
    document.getElementById("again").addEventListener("click", () => location.reload());
    // A page opened behind others starts as a window that never had the focus.
    if (!seen()) push({ kind: 7, on: false });
    stage.focus();
  }

  async function fetchBytes(url) {
    const response = await fetch(url);
    if (!response.ok) throw new Error(url + ": " + response.status + " " + response.statusText);
    if (!url.endsWith(".gz")) return new Uint8Array(await response.arrayBuffer());
    const unpacked = response.body.pipeThrough(new DecompressionStream("gzip"));
    return new Uint8Array(await new Response(unpacked).arrayBuffer());
  }

  // Everything the game reads is in its file system before main starts.
  // A served file that cannot be had is missing for the game too, which says so as it does on
  // the desktop (the atlas's message box, text not drawn).
  async function prepare() {
    const served = await Promise.all(SERVED.map((name) => fetchBytes(name).catch((error) => {
      status.errors.push("not served: " + error.message);
      return null;
    })));
    FS.mkdirTree(DATA + "/files");
    FS.mkdirTree(DATA + "/fonts");
    SERVED.forEach((name, i) => {
      if (served[i]) FS.writeFile(DATA + "/" + name.replace(/\.gz$/, ""), served[i]);
    });
    if (replayUrl) {
      // Scripts of this page's own site only: an address in a link cannot make the page fetch
      // from elsewhere.
      const script = new URL(replayUrl, location.href);
      if (script.origin !== location.origin) throw new Error("a replay script from another site: " + replayUrl);
      const bytes = await fetchBytes(script.href);
      FS.mkdirTree(RUN + "/files");
      FS.writeFile(RUN + "/script.replay", bytes);
      for (const name of ["system.dds", "icon32.dds"]) {
        const file = DATA + "/files/" + name;
        if (FS.analyzePath(file).exists) FS.writeFile(RUN + "/files/" + name, FS.readFile(file));
      }
      FS.chdir(RUN);
      return;
    }
    FS.mkdir(PLAYER);
    FS.mount(IDBFS, {}, PLAYER);
    await new Promise((resolve) => FS.syncfs(true, (error) => {
      if (error) status.errors.push("the kept garden could not be read: " + error);
      resolve();
    }));
    if (!FS.analyzePath(PLAYER + "/files").exists) FS.mkdir(PLAYER + "/files");
  }

  const args = [];
  if (replayUrl) {
    args.push("--replay", RUN + "/script.replay");
    if (params.has("seed")) args.push("--seed", params.get("seed"));
  }

  window.Module = {
    page,
    arguments: args,
    preRun: [
      () => {
        addRunDependency("page");
        prepare().then(
          () => removeRunDependency("page"),
          (error) => {
            status.state = "failed";
            status.errors.push(String(error));
            console.error(error);
          });
      },
    ],
    onRuntimeInitialized() {
      status.startedAt = performance.now();
      status.state = "running";
      if (!replayUrl) listen();
    },
    print: (line) => console.log(line),
    printErr: (line) => {
      status.errors.push(line);
      console.warn(line);
    },
  };
})();
