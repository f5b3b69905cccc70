// Shared by the browser tests and benchmarks: the page served from
// 127.0.0.1, Debian's Chromium driven by puppeteer-core, and pixels read from
// screenshots (PNG files turned into raw RGB by ImageMagick).
"use strict";
const http = require("node:http");
const fs = require("node:fs");
const path = require("node:path");
const os = require("node:os");
const { execFileSync } = require("node:child_process");
const puppeteer = require("puppeteer-core");

const CHROMIUM = "/usr/bin/chromium";
const CONVERT = "/usr/bin/convert";
const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".png": "image/png",
  ".webmanifest": "application/manifest+json",
};

// Serves `folder` on 127.0.0.1 at a free port, or at `port` (to serve again
// where a stopped server was); resolves to { server, url, port }, the url
// naming the server by `hostName` (127.0.0.1 unless given: "localhost" is the
// same server for another origin). `changes` stand in for files of the folder, by path
// ("/glimmerwell.data"): { status } answers with that status and no body,
// { body } with those bytes.
function serve(folder, changes = {}, hostName = "127.0.0.1", port = 0) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
    const change = changes[name];
    const file = path.join(folder, name === "/" ? "index.html" : path.normalize(name));
    const type = TYPES[path.extname(file)] || "application/octet-stream";
    if (change && change.status) {
      response.writeHead(change.status);
      response.end();
      return;
    }
    if (change && change.body) {
      response.writeHead(200, { "Content-Type": type, "Content-Length": change.body.length });
      response.end(change.body);
      return;
    }
    if (!file.startsWith(folder) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { "Content-Type": type, "Cache-Control": "max-age=3600" });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => {
    server.listen(port, "127.0.0.1", () => {
      resolve({ server, url: `http://${hostName}:${server.address().port}/`, port: server.address().port });
    });
  });
}

// How long any one step may take: loading the page, a screenshot, a key, a
// wait for the game. Generous, as a machine busy with other builds makes all of
// them slow (each takes seconds on a quiet one); a step that never ends
// still fails the run, with its name, and a hung page fails each step left
// after that long, so the limit is kept to what a whole test command can spare.
const STEP_LIMIT_MS = 5 * 60 * 1000;

// Chromium in a window of its own on the X display of DISPLAY (Xvfb), where
// WebGL 2 runs on Mesa's llvmpipe; the page's viewport is 800x800 like the
// desktop's window. Timers are not throttled in the background.
async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "glimmerwell-chromium-"));
  const browser = await puppeteer.launch({
    executablePath: CHROMIUM,
    headless: false,
    protocolTimeout: STEP_LIMIT_MS,
    timeout: STEP_LIMIT_MS,
    userDataDir: profile,
    defaultViewport: { width: 800, height: 800 },
    args: [
      "--no-sandbox",
      "--ignore-gpu-blocklist",
      "--no-first-run",
      "--no-default-browser-check",
      "--disable-background-timer-throttling",
      "--disable-renderer-backgrounding",
      "--disable-backgrounding-occluded-windows",
      "--window-size=820,900",
    ],
  });
  // Chromium writes its own log to stderr all along (D-Bus, GPU and audio
  // lines). puppeteer reads that pipe only until the browser is up; once the
  // pipe is full, Chromium's main thread blocks writing to it, and every
  // screenshot, key and call into the page then waits for ever. Drained here.
  browser.process().stderr.resume();
  browser.profile = profile;
  return browser;
}

// A new tab whose loads and waits share the step limit above.
async function newPage(browser) {
  const page = await browser.newPage();
  page.setDefaultTimeout(STEP_LIMIT_MS);
  page.setDefaultNavigationTimeout(STEP_LIMIT_MS);
  return page;
}

// Counts the runs of the game's loop from outside it: Emscripten's runtime
// calls Module.postMainLoop after each one. Each run handles the key events
// queued since the last and runs the updates and the frame that are due.
// Whatever else wants to see each run (`also`) is called after the count.
async function countLoopRuns(page) {
  await page.waitForFunction(() => window.Module && window.Module.calledRun);
  await page.evaluate(() => {
    window.__loop = { runs: 0, also: null };
    window.Module.postMainLoop = () => {
      ++window.__loop.runs;
      if (window.__loop.also) window.__loop.also();
    };
  });
}

// Chromium is asked to close; one still there after CLOSE_GRACE_MS is killed.
// It can hang on its way out, its children gone, and a test file that waits
// for it never ends.
const CLOSE_GRACE_MS = 10 * 1000;
async function close(browser) {
  const chromium = browser.process();
  let timer;
  const grace = new Promise((resolve) => { timer = setTimeout(resolve, CLOSE_GRACE_MS); });
  await Promise.race([browser.close().catch(() => {}), grace]);
  clearTimeout(timer);
  if (chromium && chromium.exitCode === null && chromium.signalCode === null) chromium.kill("SIGKILL");
  fs.rmSync(browser.profile, { recursive: true, force: true });
}

// The places a browser test file is given: the built page, the desktop's
// frames (where the file compares with them) and where screenshots are kept.
function places() {
  const given = (name) => (process.env[name] ? path.resolve(process.env[name]) : undefined);
  return { site: given("GLIMMERWELL_WEB"), frames: given("GLIMMERWELL_FRAMES"), shots: given("GLIMMERWELL_SHOTS") };
}

// What a test file needs before its tests: the page served and a browser.
// closeSite undoes it.
async function openSite(site, shots) {
  fs.mkdirSync(shots, { recursive: true });
  const served = await serve(site);
  try {
    return { served, browser: await launch() };
  } catch (e) {
    served.server.close();
    throw e;
  }
}

async function closeSite(served, browser) {
  if (browser) await close(browser);
  if (served) {
    served.server.close();
    served.server.closeAllConnections();
  }
}

// An RGB picture: { width, height, data } with 3 bytes a pixel.
function readPicture(file) {
  const size = execFileSync(CONVERT, [file, "-format", "%w %h", "info:"]).toString().split(" ");
  const data = execFileSync(CONVERT, [file, "-depth", "8", "rgb:-"], { maxBuffer: 1 << 26 });
  return { width: Number(size[0]), height: Number(size[1]), data };
}

async function screenshot(page, file) {
  await page.screenshot({ path: file, type: "png" });
  return readPicture(file);
}

// What a picture shows, in words: its size and its commonest colours with
// their share of its pixels (for the messages of failed checks).
function describe(picture) {
  const counts = new Map();
  for (let i = 0; i < picture.data.length; i += 3) {
    const key = `${picture.data[i]},${picture.data[i + 1]},${picture.data[i + 2]}`;
    counts.set(key, (counts.get(key) || 0) + 1);
  }
  const total = picture.width * picture.height;
  const commonest = [...counts].sort((a, b) => b[1] - a[1]).slice(0, 4)
    .map(([colour, n]) => `${colour} ${(100 * n / total).toFixed(1)}%`);
  return `${picture.width}x${picture.height} pixels, commonest colours ${commonest.join(", ")}`;
}

function pixel(picture, x, y) {
  const i = 3 * (y * picture.width + x);
  return [picture.data[i], picture.data[i + 1], picture.data[i + 2]];
}

// Whether the w x h block at (x, y) holds a pixel of colour `rgb`.
function hasColour(picture, x, y, w, h, rgb) {
  for (let j = y; j < y + h; ++j) {
    for (let i = x; i < x + w; ++i) {
      const p = pixel(picture, i, j);
      if (p[0] === rgb[0] && p[1] === rgb[1] && p[2] === rgb[2]) return true;
    }
  }
  return false;
}

// The pixel contract between two pictures of the same frame: a pixel may
// differ (by more than 1 in a channel) only within 1 px of an edge of the
// reference (a neighbour of another colour there), and at most `most` do.
function compareNearEdges(picture, reference, most = 320) {
  let differing = 0;
  let offEdges = 0;
  const { width, height } = reference;
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const a = pixel(picture, x, y);
      const b = pixel(reference, x, y);
      if (Math.max(Math.abs(a[0] - b[0]), Math.abs(a[1] - b[1]), Math.abs(a[2] - b[2])) <= 1) continue;
      ++differing;
      let edge = false;
      for (let dy = -1; dy <= 1 && !edge; ++dy) {
        for (let dx = -1; dx <= 1 && !edge; ++dx) {
          const nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
          const n = pixel(reference, nx, ny);
          if (n[0] !== b[0] || n[1] !== b[1] || n[2] !== b[2]) edge = true;
        }
      }
      if (!edge) ++offEdges;
    }
  }
  return { differing, offEdges, ok: offEdges === 0 && differing <= most };
}

// sRGB encoding and decoding of one 0-255 channel, as the GPU does.
function decode(v) {
  const c = v / 255;
  return c <= 0.04045 ? c / 12.92 : Math.pow((c + 0.055) / 1.055, 2.4);
}
function encode(l) {
  const c = l <= 0.0031308 ? l * 12.92 : 1.055 * Math.pow(l, 1 / 2.4) - 0.055;
  return Math.round(Math.min(Math.max(c, 0), 1) * 255);
}

// Polls `probe` (async, returns a truthy value when done) until it succeeds or
// `seconds` pass; returns its last value.
async function poll(seconds, probe, pause = 100) {
  const end = Date.now() + seconds * 1000;
  let value;
  do {
    value = await probe();
    if (value) return value;
    await new Promise((r) => setTimeout(r, pause));
  } while (Date.now() < end);
  return value;
}

// A key held as a player presses it, for `ms`, and in any case until the
// game's loop has run a few times with it down (countLoopRuns), so that an
// update has seen it however slowly the machine runs the page: the loop runs at
// least once for each update and once for each frame.
const RUNS_HELD = 3;
async function press(page, key, ms = 100) {
  const counted = await page.evaluate(() => (window.__loop ? window.__loop.runs : -1));
  await page.keyboard.down(key);
  await new Promise((r) => setTimeout(r, ms));
  if (counted >= 0) {
    await page.waitForFunction((from, runs) => window.__loop.runs >= from + runs, {}, counted, RUNS_HELD);
  }
  await page.keyboard.up(key);
}

const GREY = [80, 80, 80];
const TEXT = [249, 249, 249];

// A key pressed on the X display itself (xdotool, into Chromium's window,
// given the X focus): unlike the keys puppeteer sends, which only the page
// sees, these reach the browser's own shortcuts (F5, Ctrl+R, ...) too.
function pressOnScreen(key) {
  const windows = execFileSync("xdotool", ["search", "--sync", "--onlyvisible", "--class", "chromium"])
    .toString().trim().split("\n");
  execFileSync("xdotool", ["windowfocus", "--sync", windows[windows.length - 1], "key", key]);
}

// From the title to level 1 as a player goes: a click to play, Enter on the title, then Enter
// whenever an intro line shows. `shot` takes a screenshot. Returns
// null, or what did not happen.
async function playIntro(page, shot, seconds = 60, kept = () => {}) {
  await clickToPlay(page);
  const titleShown = (p) => hasColour(p, 200, 475, 400, 60, TEXT);
  if (!(await poll(seconds, async () => titleShown(await shot())))) return "the title does not show";
  await press(page, "Enter");
  const lineShown = (p) => hasColour(p, 100, 375, 600, 30, TEXT);
  const levelShown = (p) => hasColour(p, 392, 0, 16, 400, [255, 158, 15]) &&
                            hasColour(p, 392, 0, 16, 400, [60, 160, 208]);
  if (!(await poll(seconds, async () => lineShown(await shot())))) return "the intro does not start";
  kept("intro.png");
  // A line left alone also goes by itself: Enter whenever one shows, until level 1.
  const reached = await poll(seconds, async () => {
    const p = await shot();
    if (levelShown(p)) return true;
    if (lineShown(p)) await press(page, "Enter");
    return false;
  });
  if (!reached) return "level 1 does not show after the intro";
  return null;
}

// Frames as a player sees them. Installed before the page's own scripts, a
// requestAnimationFrame callback of the test's own notes the time of every
// frame the browser makes for the page: it makes one only when it can show
// it, and none while the page's main thread is blocked, so their times are
// those of the frames shown. With each it notes the game's own counts of
// updates run and frames drawn so far (a measuring page's Module.loopCounts).
function recordFrames() {
  window.__frames = [];
  const tick = () => {
    const counts = window.Module && window.Module.loopCounts;
    window.__frames.push([performance.now(), counts ? counts.updates : 0, counts ? counts.frames : 0]);
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
}

async function watchFrames(page) {
  await page.evaluateOnNewDocument(recordFrames);
}

// The frames shown between two page times (ms): how many a second, the
// longest gap between two, and the game's own updates and frames drawn a second.
async function framesBetween(page, from, to) {
  return page.evaluate((a, b) => {
    const seen = window.__frames.filter((f) => f[0] >= a && f[0] <= b);
    if (seen.length < 2) return null;
    const first = seen[0], last = seen[seen.length - 1];
    const seconds = (last[0] - first[0]) / 1000;
    let gap = 0;
    for (let i = 1; i < seen.length; ++i) gap = Math.max(gap, seen[i][0] - seen[i - 1][0]);
    return {
      seconds,
      shown: (seen.length - 1) / seconds,
      longestGap: gap / 1000,
      updates: (last[1] - first[1]) / seconds,
      drawn: (last[2] - first[2]) / seconds,
    };
  }, from, to);
}

// Clicks the page's click-to-play, once the game runs and shows it; throws
// the page's message if it tells a failure instead.
async function clickToPlay(page) {
  await page.waitForFunction(() => !document.querySelector("#play").hidden ||
                                   (!document.querySelector("#status").hidden &&
                                    !/^Loading/.test(document.querySelector("#message").textContent)),
                             { polling: 200 });
  const told = await page.evaluate(() => document.querySelector("#play").hidden &&
                                         document.querySelector("#message").textContent);
  if (told) throw new Error(`the page says: ${told}`);
  await page.click("#play");
  await page.waitForSelector("#play", { hidden: true });
}

// The stages the replay page (tests/web/replay_page.cpp) goes through, in order.
const STAGES = ["title", "intro", ...Array.from({ length: 10 }, (_, i) => `level ${i + 1}`), "end", "title again"];
const TITLE_AGAIN_SECONDS = 3;  // measured of the title's return

// The replay page, served at `url`, played through once as a player sees it:
// clicked to play, then left to its replays from the title to the title
// again, watched for TITLE_AGAIN_SECONDS there. Nothing else runs in the page
// meanwhile (no screenshot). Resolves to { failed, stages }: failed names
// what went wrong or is null; stages lists, for each stage reached,
// { stage, ...framesBetween } from its first update to the next stage's.
async function playThrough(page, url, seconds = 3600) {
  await watchFrames(page);
  await page.goto(`${url}?measure`);
  await clickToPlay(page);
  // Asked once a second (a wait inside the page would outlast the browser's
  // protocol limit on a slow machine).
  const done = await poll(seconds, () => page.evaluate((wait) => {
    const stages = window.Module.stages || [];
    const last = stages[stages.length - 1];
    return !!window.Module.replayFailed || !document.querySelector("#status").hidden ||
           (last && last[0] === "title again" && performance.now() > last[1] + wait);
  }, TITLE_AGAIN_SECONDS * 1000), 1000);
  const failedLevel = await page.evaluate(() => window.Module.replayFailed);
  if (failedLevel) return { failed: `the replay of level ${failedLevel} did not reach its goal`, stages: [] };
  const told = await page.evaluate(() => !document.querySelector("#status").hidden &&
                                         document.querySelector("#message").textContent);
  if (told) return { failed: `the page says: ${told}`, stages: [] };
  const reached = await page.evaluate(() => window.Module.stages || []);
  const names = reached.map((s) => s[0]);
  if (!done || names.join() !== STAGES.join()) {
    return { failed: `stages seen in ${seconds} s: ${names.join(", ")}`, stages: [] };
  }
  const stages = [];
  for (let i = 0; i < reached.length; ++i) {
    const from = reached[i][1];
    const to = i + 1 < reached.length ? reached[i + 1][1] : from + TITLE_AGAIN_SECONDS * 1000;
    stages.push({ stage: reached[i][0], ...(await framesBetween(page, from, to)) });
  }
  const all = await framesBetween(page, reached[names.indexOf("level 1")][1],
                                  reached[reached.length - 1][1] + TITLE_AGAIN_SECONDS * 1000);
  stages.push({ stage: "level 1 to the title again", ...all });
  return { failed: null, stages };
}

// One line a stage: frames shown a second, the longest gap, and the game's
// own updates and frames drawn a second.
function framesTable(stages) {
  const lines = ["stage                        seconds  shown/s  longest gap (s)  updates/s  drawn/s"];
  for (const s of stages) {
    lines.push(`${s.stage.padEnd(28)} ${s.seconds.toFixed(1).padStart(7)}  ${s.shown.toFixed(1).padStart(7)}` +
               `  ${s.longestGap.toFixed(3).padStart(15)}  ${s.updates.toFixed(1).padStart(9)}  ${s.drawn.toFixed(1).padStart(7)}`);
  }
  return lines.join("\n");
}

module.exports = {
  places, openSite, closeSite, GREY, TEXT,
  recordFrames, watchFrames, framesBetween, clickToPlay, playThrough, framesTable, STAGES,
  STEP_LIMIT_MS, serve, launch, newPage, countLoopRuns, close, readPicture, screenshot, describe, pixel, hasColour,
  compareNearEdges, decode, encode, poll, press, pressOnScreen, playIntro,
};
