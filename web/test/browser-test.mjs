// Plays the served browser build in Debian's Chromium, headless, with WebGL 2 on SwiftShader:
// through the age check to level 1 with real pointer taps, tilts the board with DeviceMotion
// events and sees the marble roll, reloads and finds the progress kept.
// Usage: node browser-test.mjs URL [SCREENSHOT.png]; DEVICE_PIXEL_RATIO=2 for a sharper phone.
import puppeteer from "puppeteer-core";

const [url, screenshot] = process.argv.slice(2);
if (!url) {
  console.error("usage: node browser-test.mjs URL [SCREENSHOT.png]");
  process.exit(2);
}

const chromeArgs = [
  "--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
  "--disable-background-networking", "--disable-component-update", "--disable-default-apps",
  "--disable-sync", "--no-first-run", "--mute-audio",
];
// Chromium's sandbox refuses to run as root; CI machines run the tests as root.
if (process.getuid && process.getuid() === 0) chromeArgs.push("--no-sandbox");

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
  args: chromeArgs,
  // A phone held upright.
  defaultViewport: { width: 390, height: 844, deviceScaleFactor: Number(process.env.DEVICE_PIXEL_RATIO || 1),
                     isMobile: true, hasTouch: true },
});

let failed = false;
function check(ok, what) {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}`);
  if (!ok) failed = true;
  return ok;
}

// The game's trace lines (the page opened with ?trace), as objects, newest last.
const trace = [];
const problems = [];
const logLines = [];
function watch(page) {
  page.on("console", (message) => {
    const text = message.text();
    if (text.startsWith("trace ")) trace.push(JSON.parse(text.slice(6)));
    // WebGL reports a refused draw as a warning, and goes on drawing nothing.
    else if (message.type() === "error" || /GL_INVALID|WebGL: /.test(text)) problems.push(text);
    else logLines.push(text);
  });
  page.on("pageerror", (error) => problems.push(String(error)));
}
function seen(pred) { return trace.some(pred); }
async function waitFor(what, pred, timeoutMs = 20000) {
  const until = Date.now() + timeoutMs;
  while (Date.now() < until) {
    if (pred()) return true;
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error(`timed out waiting for ${what}`);
}
const screen = (name) => (line) => line.kind === "screen" && line.name === name;
const stored = (key, value) => (line) => line.kind === "store" && line.key === key && (value === undefined || line.value === value);

// Taps a button of the game with a real touch where the game says it is.
async function tap(page, name) {
  let where = "";
  const until = Date.now() + 15000;
  while (!where && Date.now() < until) {
    where = await page.evaluate((n) => Module.ccall("tiltmaze_where_is", "string", ["string"], [n]), name);
    if (!where) await new Promise((r) => setTimeout(r, 100));
  }
  if (!where) throw new Error(`no button ${name} to tap`);
  const [fx, fy] = where.split(" ").map(Number);
  const box = await (await page.$("#canvas")).boundingBox();
  await page.touchscreen.tap(box.x + fx * box.width, box.y + fy * box.height);
}

async function ball(page) {
  const text = await page.evaluate(() => Module.ccall("tiltmaze_ball", "string", ["number"], [0]));
  return text ? text.split(" ").map(Number) : null;
}

// The phone's sensor: gravity in m/s² in the device's axes, as a phone lying tilted sends it.
async function motion(page, x, y, z) {
  await page.evaluate((x, y, z) => {
    window.dispatchEvent(new DeviceMotionEvent("devicemotion", {
      accelerationIncludingGravity: { x, y, z }, acceleration: { x: 0, y: 0, z: 0 }, interval: 16,
    }));
  }, x, y, z);
}

let firstFrameMs = 0;
async function open(page) {
  trace.length = 0;
  const t0 = Date.now();
  await page.goto(url + (url.includes("?") ? "&" : "?") + "trace", { waitUntil: "load" });
  await page.waitForSelector("#tap", { visible: true, timeout: 60000 });
  const startedMs = Date.now() - t0;
  await page.waitForFunction(() => Module.firstFrameAt > 0);
  firstFrameMs = await page.evaluate(() => Module.firstFrameAt);
  await page.tap("#tap");
  await page.waitForSelector("#start", { hidden: true });
  return startedMs;
}

const page = await browser.newPage();
watch(page);
try {
  const firstMs = await open(page);
  console.log(`the first frame ${firstFrameMs.toFixed(0)} ms after the page was asked for (${firstMs} ms to the tap screen)`);
  await waitFor("the age check", () => seen(screen("Age_Check")));
  check(true, "the age check shows");
  const sound = await page.evaluate(() => typeof AL !== "undefined" && AL.currentCtx && AL.currentCtx.audioCtx
    ? AL.currentCtx.audioCtx.state : "no OpenAL context");
  check(sound === "running", `the tap started the sound (${sound})`);

  // The age, typed into the game's own field.
  await tap(page, "Input_Age");
  // As a phone's keyboard comes up: the page's own input takes the typing.
  await page.waitForFunction(() => document.activeElement && document.activeElement.id === "typing", { timeout: 10000 });
  await page.keyboard.type("30");
  await tap(page, "Btn_Age_Check_Ok");
  await waitFor("the title", () => seen(screen("Title")));
  check(seen(stored("Age", 30)), "the typed age is stored");

  await tap(page, "Go_Select");
  await waitFor("the level selection", () => seen(screen("Level_Select")));
  await tap(page, "level 0");
  await waitFor("the level start", () => seen(screen("ingame")));
  await tap(page, "Btn_Start");
  await waitFor("level 1 running", () => seen((l) => l.kind === "level" && l.event === "run"));
  check(true, "level 1 runs");
  check(await page.evaluate(() => Module.screenAwake === true), "the running level asks to keep the screen on");

  // Held flat, then with its right edge lowered (the standard reads the push that holds the
  // phone up): the marble must roll to the right.
  for (let i = 0; i < 30; i++) { await motion(page, 0, 0, 9.81); await new Promise((r) => setTimeout(r, 16)); }
  const before = await ball(page);
  for (let i = 0; i < 90; i++) { await motion(page, -3.5, 0, 9.16); await new Promise((r) => setTimeout(r, 16)); }
  const after = await ball(page);
  const rolled = before && after ? after[0] - before[0] : 0;
  check(rolled > 0.5, `the marble rolls to the right with the phone's right edge lowered (${rolled.toFixed(2)} units)`);

  const fps = await page.evaluate(() => new Promise((resolve) => {
    let frames = 0;
    const t0 = performance.now();
    function count() {
      frames++;
      if (performance.now() - t0 < 3000) requestAnimationFrame(count);
      else resolve(frames / ((performance.now() - t0) / 1000));
    }
    requestAnimationFrame(count);
  }));
  console.log(`level play at ${fps.toFixed(1)} frames a second`);
  if (screenshot) {
    await page.screenshot({ path: screenshot });
    console.log(`screenshot: ${screenshot}`);
  }

  // Every flush reaches IndexedDB; a reload starts from what was kept.
  await waitFor("a flush", () => seen((l) => l.kind === "flush"));
  await new Promise((r) => setTimeout(r, 500));
  await open(page);
  await waitFor("the title after the reload", () => seen(screen("Title")) || seen(screen("Age_Check")));
  check(seen(screen("Title")) && !seen(screen("Age_Check")), "after a reload the age is still known: the title shows");
  check(seen(stored("PlayCounter", 2)), "the play counter goes on from the kept one");

  // After the first visit the service worker has the whole game: it starts with no network.
  await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
  await page.setOfflineMode(true);
  await open(page);
  await waitFor("the title offline", () => seen(screen("Title")));
  check(true, "the game starts offline from the service worker's cache");
  await page.setOfflineMode(false);

  check(problems.length === 0, `no errors in the page${problems.length ? ": " + problems.join(" | ") : ""}`);
} catch (error) {
  check(false, String(error && error.stack || error));
  const last = trace.filter((l) => l.kind === "screen").pop();
  console.log(`the last screen was ${last ? last.name : "none"}; the page's last lines:`);
  for (const line of logLines.slice(-12)) console.log(`  ${line}`);
  if (screenshot) {
    const path = screenshot.replace(/\.png$/, "") + "-failed.png";
    await page.screenshot({ path }).catch(() => {});
    console.log(`what the page showed: ${path}`);
  }
} finally {
  await browser.close();
}
process.exit(failed ? 1 : 0);
