// The page around the game: starts it once its stores are loaded from IndexedDB, keeps them
// there, pauses it while the page is hidden, offers full screen, and makes the page an app
// that starts offline (sw.js).
"use strict";
(function () {
  const canvas = document.getElementById("canvas");
  const status = document.getElementById("status");
  const params = new URLSearchParams(location.search);
  let page = 0; // the game's session, once started

  // No scrolling, zooming or the long-press menu by touch: the fingers belong to the game.
  for (const type of ["touchstart", "touchmove", "touchend", "gesturestart", "dblclick"]) {
    document.addEventListener(type, (e) => { if (e.target === canvas) e.preventDefault(); },
                              { passive: false });
  }

  document.getElementById("fullscreen").addEventListener("click", () => {
    const root = document.documentElement;
    if (document.fullscreenElement) document.exitFullscreen();
    else if (root.requestFullscreen) root.requestFullscreen({ navigationUI: "hide" }).catch(() => {});
    else if (root.webkitRequestFullscreen) root.webkitRequestFullscreen();
  });

  function flushStores() {
    if (!page) return;
    Module._lanerush_web_flush(page);
    Module.lanerushSync();
  }
  document.addEventListener("visibilitychange", () => {
    if (!page) return;
    Module._lanerush_web_hidden(page, document.hidden ? 1 : 0);
    if (document.hidden) Module.lanerushSync();
  });
  window.addEventListener("pagehide", flushStores);

  window.Module = {
    canvas: canvas,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    setStatus: (text) => { status.textContent = text; },
    // Called by the game once its stores are loaded.
    lanerushStart: function () {
      const software = params.get("renderer") === "software" ? 1 : 0;
      const width = Math.max(1, Math.round(canvas.clientWidth || innerWidth));
      const height = Math.max(1, Math.round(canvas.clientHeight || innerHeight));
      // ?seed=N: the game's random draws from that seed (tests); else a random one.
      const seed = /^[0-9]+$/.test(params.get("seed") || "") ? Number(params.get("seed")) : -1;
      page = Module._lanerush_web_start(width, height, software, seed);
      status.textContent = page ? "" : "The game could not start.";
    },
    lanerushEnded: function () { status.textContent = "Thanks for playing."; },
  };

  // The state of the running game, as `lanerush run --dump` writes it (for tests and debugging).
  window.lanerushDump = function () {
    if (!page) return null;
    const ptr = Module._lanerush_web_dump(page);
    const text = Module.UTF8ToString(ptr);
    Module._free(ptr);
    return JSON.parse(text);
  };
  window.lanerushStarted = () => page !== 0;
  // The game's own autopilot plays the levels shown (true) or gives the controls back (false).
  window.lanerushAutopilot = function (on) {
    if (page) Module._lanerush_web_autopilot(page, on ? 1 : 0);
  };
  // Where the page shows an object of the game's canvas (a button), [x, y] in CSS pixels.
  window.lanerushPointOf = function (path) {
    if (!page) return null;
    const bytes = new TextEncoder().encode(path + "\0");
    const arg = Module._malloc(bytes.length);
    Module.HEAPU8.set(bytes, arg);
    const ptr = Module._lanerush_web_point_of(page, arg);
    Module._free(arg);
    const text = Module.UTF8ToString(ptr);
    Module._free(ptr);
    return text ? text.split(",").map(Number) : null;
  };

  if ("serviceWorker" in navigator && location.protocol !== "file:") {
    navigator.serviceWorker.register("sw.js").catch((e) => console.warn("no offline start:", e));
  }
})();
