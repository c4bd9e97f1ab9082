// The page around the game: the loading bar, the tap that starts sound and asks for the
// motion sensor, full screen, the screen kept awake while a level runs, and offline play.
"use strict";

(function () {
  var loading = document.getElementById("loading");
  var fill = document.getElementById("fill");
  var status = document.getElementById("status");
  var start = document.getElementById("start");
  var tap = document.getElementById("tap");
  var started = false;
  var wakeLock = null;
  var wantAwake = false;

  // Phones hand motion events only to pages that asked from a tap (iOS) or at all.
  function askForMotion() {
    if (typeof DeviceMotionEvent !== "undefined" && typeof DeviceMotionEvent.requestPermission === "function")
      return DeviceMotionEvent.requestPermission().catch(function () { return "denied"; });
    return Promise.resolve("granted");
  }

  // Browsers keep audio silent until a tap; the game's OpenAL contexts start suspended.
  function resumeSound() {
    if (typeof AL === "undefined" || !AL.contexts) return;
    for (var id in AL.contexts) {
      var ctx = AL.contexts[id] && AL.contexts[id].audioCtx;
      if (ctx && ctx.state !== "running") ctx.resume();
    }
  }

  function goFullScreen() {
    var el = document.documentElement;
    var request = el.requestFullscreen || el.webkitRequestFullscreen;
    if (request) {
      try { request.call(el).catch(function () {}); } catch (e) {}
    }
  }

  function updateWakeLock() {
    if (!("wakeLock" in navigator)) return;
    if (wantAwake && !wakeLock && document.visibilityState === "visible") {
      navigator.wakeLock.request("screen").then(function (lock) {
        wakeLock = lock;
        lock.addEventListener("release", function () { wakeLock = null; });
        if (!wantAwake) lock.release();
      }).catch(function () {});
    } else if (!wantAwake && wakeLock) {
      wakeLock.release();
      wakeLock = null;
    }
  }
  document.addEventListener("visibilitychange", updateWakeLock);

  tap.addEventListener("click", function () {
    askForMotion().then(function () {
      start.classList.add("hidden");
      goFullScreen();
      resumeSound();
      document.getElementById("canvas").focus();
    });
  });
  // Any later touch also wakes sound, in case the browser suspended it again.
  document.addEventListener("touchend", resumeSound, {passive: true});
  document.addEventListener("mousedown", resumeSound);

  window.Module = {
    canvas: document.getElementById("canvas"),
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    setStatus: function (text) {
      // emscripten reports "Downloading data... (done/total)" while the content comes in.
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text);
      if (m) fill.style.width = (100 * Number(m[1]) / Number(m[2])).toFixed(1) + "%";
      if (text) status.textContent = text.replace(/\s*\(.*\)$/, "") || "Loading…";
    },
    onGameStarted: function () {
      started = true;
      fill.style.width = "100%";
      loading.classList.add("hidden");
      start.classList.remove("hidden");
    },
    // The game asks to keep the screen on while a level runs.
    setScreenAwake: function (awake) {
      wantAwake = !!awake;
      updateWakeLock();
    },
    onAbort: function (what) { status.textContent = "The game stopped: " + what; loading.classList.remove("hidden"); }
  };

  if ("serviceWorker" in navigator && location.protocol !== "file:")
    navigator.serviceWorker.register("sw.js").catch(function () {});
})();
