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
  var canvasEl = document.getElementById("canvas");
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

  // The game's text field is drawn in the canvas; the phone's keyboard comes only for a real
  // input element. While the game edits its field, this hidden one has the focus and hands
  // each change on: a lone space stays in it, so that Backspace on an empty field is seen.
  var typing = document.getElementById("typing");
  var kKeep = " ";
  function typeKey(which) { Module.ccall("tiltmaze_type_key", null, ["number"], [which]); }
  typing.addEventListener("input", function () {
    var value = typing.value;
    if (value.length < kKeep.length) typeKey(1);
    else if (value.length > kKeep.length) Module.ccall("tiltmaze_type_text", null, ["string"], [value.slice(kKeep.length)]);
    typing.value = kKeep;
  });
  ["keydown", "keypress", "keyup"].forEach(function (type) {
    typing.addEventListener(type, function (e) {
      // The game hears these keys from here only, not a second time through the window.
      e.stopPropagation();
      if (type !== "keydown") return;
      if (e.key === "Enter") { e.preventDefault(); typeKey(0); }
      else if (e.key === "Escape") { e.preventDefault(); typeKey(2); }
    });
  });
  function focusTyping() {
    if (document.activeElement === typing) return;
    typing.value = kKeep;
    typing.focus({preventScroll: true});
  }
  // iOS opens the keyboard only for a focus given inside the tap's own handler.
  canvasEl.addEventListener("touchend", function (e) {
    var t = e.changedTouches && e.changedTouches[0];
    if (!t || !started) return;
    var box = canvasEl.getBoundingClientRect();
    if (Module.ccall("tiltmaze_text_field_at", "number", ["number", "number"],
                     [(t.clientX - box.left) / box.width, (t.clientY - box.top) / box.height])) focusTyping();
  }, {passive: true});

  tap.addEventListener("click", function () {
    askForMotion().then(function () {
      start.classList.add("hidden");
      goFullScreen();
      resumeSound();
      canvasEl.focus();
    });
  });
  // Any later touch also wakes sound, in case the browser suspended it again.
  document.addEventListener("touchend", resumeSound, {passive: true});
  document.addEventListener("mousedown", resumeSound);

  window.Module = {
    canvas: canvasEl,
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
      // When the game's first frame is drawn, from the start of the page's navigation.
      requestAnimationFrame(function () { Module.firstFrameAt = performance.now(); });
      fill.style.width = "100%";
      loading.classList.add("hidden");
      start.classList.remove("hidden");
    },
    setTyping: function (on) {
      if (on) focusTyping();
      else if (document.activeElement === typing) { typing.blur(); canvasEl.focus(); }
    },
    // The game asks to keep the screen on while a level runs.
    setScreenAwake: function (awake) {
      wantAwake = Module.screenAwake = !!awake;
      updateWakeLock();
    },
    onAbort: function (what) { status.textContent = "The game stopped: " + what; loading.classList.remove("hidden"); }
  };

  if ("serviceWorker" in navigator && location.protocol !== "file:")
    navigator.serviceWorker.register("sw.js").catch(function () {});
})();
