// The page around the game in Debian's Chromium under Xvfb, tried as a
// player and a game site would: grey bars beside the square in a wide and a
// tall window; played inside a frame of another site, started by a click; a
// missing or cut-short file told in one line naming it; a lost WebGL context
// given back and the title drawn again; F5 left to the browser, which
// reloads; a hidden tab pausing the game and its sound, the game's time
// where it was on the return.
// Usage (under Xvfb): node --test page_test.cjs, with
//   GLIMMERWELL_WEB      the built page (out/web)
//   GLIMMERWELL_FRAMES   the desktop's frames (tests/web/desktop_frames.sh)
//   GLIMMERWELL_SHOTS    where the screenshots are kept
"use strict";
const { test, before, after } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const web = require("./support.cjs");

const { site, frames, shots } = web.places();

const { GREY, TEXT } = web;
const PROMPT = { x: 200, y: 475, w: 400, h: 60 };  // the title's press-enter, in an 800x800 view
const LONG = 300;  // seconds: generous, for a busy machine
const HIDDEN_SECONDS = 10;
const SLOW_FRAME_MS = 40;  // longer than two updates (1/120 s each) and a frame slot (1/60 s)

let served;
let browser;

before(async () => ({ served, browser } = await web.openSite(site, shots)));
after(() => web.closeSite(served, browser));

// A new tab that notes page errors and console errors in `problems`.
async function watchedPage(problems) {
  const page = await web.newPage(browser);
  page.on("pageerror", (e) => problems.push(`page error: ${e.message}`));
  page.on("console", (m) => { if (m.type() === "error") problems.push(`console: ${m.text()}`); });
  return page;
}

const shotOf = (page, name) => () => web.screenshot(page, path.join(shots, name));
const titleShown = (p) => web.hasColour(p, PROMPT.x, PROMPT.y, PROMPT.w, PROMPT.h, TEXT);

async function waitForTitle(page, name) {
  const shot = shotOf(page, name);
  assert.ok(await web.poll(LONG, async () => titleShown(await shot())), "the title shows");
}

// The pixels of a w x h block that are not the grey (by more than 1).
function notGrey(picture, x, y, w, h) {
  let count = 0;
  for (let j = y; j < y + h; ++j) {
    for (let i = x; i < x + w; ++i) {
      const p = web.pixel(picture, i, j);
      if (p.some((c, k) => Math.abs(c - GREY[k]) > 1)) ++count;
    }
  }
  return count;
}

// The window's size and its two bars beside the game's square ([x, y, w, h]),
// 2 px short of the square, where its edge's pixels blend.
const BAR_CASES = [
  { width: 1280, height: 720, bars: [[0, 0, 278, 720], [1002, 0, 278, 720]] },
  { width: 390, height: 844, bars: [[0, 0, 390, 225], [0, 619, 390, 225]] },
];
for (const c of BAR_CASES) {
  test(`the bars beside the square are the game's grey at ${c.width}x${c.height}`, async () => {
    const problems = [];
    const page = await watchedPage(problems);
    await page.setViewport({ width: c.width, height: c.height });
    await page.goto(`${served.url}?measure`);
    await web.clickToPlay(page);
    // Once the game has drawn a few frames, its square shows the title.
    await page.waitForFunction(() => window.Module.loopCounts && window.Module.loopCounts.frames >= 10,
                               { polling: 100 });
    const side = Math.min(c.width, c.height);
    const square = [Math.floor((c.width - side) / 2), Math.floor((c.height - side) / 2)];
    const shot = shotOf(page, `bars-${c.width}x${c.height}.png`);
    const picture = await web.poll(LONG, async () => {
      const p = await shot();
      const quarter = Math.floor(side / 4);
      return notGrey(p, square[0] + quarter, square[1] + quarter, 2 * quarter, 2 * quarter) > 0 && p;
    });
    assert.ok(picture, "the game's square is drawn");
    for (const [x, y, w, h] of c.bars) {
      assert.equal(notGrey(picture, x, y, w, h), 0, `pixels off the grey in the bar at (${x}, ${y})`);
    }
    assert.deepEqual(problems, []);
    await page.close();
  });
}

test("inside a frame of another site, a click starts the game, which then takes the keys and plays sound", async () => {
  // The game's page on 127.0.0.1, framed by a page on localhost at another port.
  const host = await web.serve(site, {
    "/": { body: Buffer.from(`<!doctype html><title>A game site</title><link rel="icon" href="data:,">
<body style="margin:0; background:#fff">
<iframe src="${served.url}?measure" style="display:block; border:0; width:800px; height:800px" allow="fullscreen"></iframe>`) },
  }, "localhost");
  const problems = [];
  const page = await watchedPage(problems);
  try {
    await page.goto(host.url);
    const frameOf = () => page.frames().find((f) => f.url().startsWith(served.url));
    await web.poll(LONG, async () => frameOf());
    const frame = frameOf();
    assert.notEqual(new URL(frame.url()).origin, new URL(page.url()).origin, "the frame is of another origin");
    await frame.waitForSelector("#play:not([hidden])");
    await waitForTitle(page, "framed.png");
    // Keys go to the framing page until the player clicks into the game.
    await web.press(page, "Enter");
    assert.equal(await frame.evaluate(() => document.hasFocus()), false, "the frame has no keys before the click");
    await page.mouse.click(400, 400);
    await frame.waitForSelector("#play", { hidden: true });
    assert.equal(await frame.evaluate(() => document.hasFocus()), true, "the click gives the frame the keys");
    // Enter, pressed as a player does, reaches the game: the title fades out
    // to the intro, whose lines leave the square nearly all grey.
    const updates = await frame.evaluate(() => window.Module.loopCounts.updates);
    await page.keyboard.down("Enter");
    await frame.waitForFunction((from) => window.Module.loopCounts.updates >= from + 4, { polling: 50 }, updates);
    await page.keyboard.up("Enter");
    const shot = shotOf(page, "framed.png");
    const faded = await web.poll(LONG, async () => notGrey(await shot(), 0, 0, 800, 800) < 800 * 800 / 20);
    assert.ok(faded, "the title gives way to the intro");
    const audio = await frame.evaluate(() => window.Module.SDL2 && window.Module.SDL2.audioContext &&
                                             window.Module.SDL2.audioContext.state);
    assert.equal(audio, "running", "the sound started with the click");
    assert.deepEqual(problems, []);
  } finally {
    await page.close();
    host.server.close();
  }
});

// A file of the game that does not arrive whole, and the line that names it.
const FAILURE_CASES = [
  { what: "a missing glimmerwell.data", change: () => ({ "/glimmerwell.data": { status: 404 } }),
    told: /^Could not load glimmerwell\.data: 404/ },
  { what: "a glimmerwell.data cut short", told: /^Could not load glimmerwell\.data: it arrived incomplete/,
    change: () => {
      const data = fs.readFileSync(path.join(site, "glimmerwell.data"));
      return { "/glimmerwell.data": { body: data.subarray(0, data.length >> 1) } };
    } },
  { what: "a missing glimmerwell.wasm", change: () => ({ "/glimmerwell.wasm": { status: 404 } }),
    told: /^Could not load glimmerwell\.wasm: 404/ },
];
for (const c of FAILURE_CASES) {
  test(`${c.what} is told on the page in one line naming the file`, async () => {
    const broken = await web.serve(site, c.change());
    const page = await web.newPage(browser);
    try {
      await page.goto(broken.url);
      await page.waitForFunction(() => !/^Loading/.test(document.querySelector("#message").textContent),
                                 { polling: 100 });
      const told = await page.evaluate(() => ({
        text: document.querySelector("#message").textContent,
        shown: !document.querySelector("#status").hidden,
        play: !document.querySelector("#play").hidden,
        started: typeof window.Module === "object",
      }));
      assert.match(told.text, c.told);
      assert.doesNotMatch(told.text, /\n/);
      assert.equal(told.shown, true, "the message shows");
      assert.equal(told.play, false, "no click to play");
      assert.equal(told.started, false, "the game does not start");
    } finally {
      await page.close();
      broken.server.close();
    }
  });
}

test("a lost WebGL context, once given back, draws the title again as the desktop does", async () => {
  const problems = [];
  const page = await watchedPage(problems);
  await page.goto(served.url);
  await web.clickToPlay(page);
  await waitForTitle(page, "context.png");
  await page.evaluate(() => {
    window.__lose = document.getElementById("canvas").getContext("webgl2").getExtension("WEBGL_lose_context");
    window.__lose.loseContext();
  });
  await page.waitForFunction(() => /graphics were lost/.test(document.querySelector("#message").textContent) &&
                                    !document.querySelector("#status").hidden, { polling: 100 });
  await page.evaluate(() => window.__lose.restoreContext());
  await page.waitForFunction(() => document.querySelector("#status").hidden, { polling: 100 });
  const reference = web.readPicture(path.join(frames, "title.png"));
  const shot = shotOf(page, "context.png");
  let last;
  const matched = await web.poll(LONG, async () => {
    last = web.compareNearEdges(await shot(), reference);
    return last.ok;
  });
  assert.ok(matched, `differing ${last.differing}, away from edges ${last.offEdges}`);
  assert.deepEqual(problems, []);
  await page.close();
});

test("frames slower than the display still end each call of the page's loop, with one frame at most", async () => {
  const problems = [];
  const page = await watchedPage(problems);
  // Every frame starts with a clear: counted, and made SLOW_FRAME_MS long on demand.
  await page.evaluateOnNewDocument(() => {
    const clear = WebGL2RenderingContext.prototype.clear;
    window.__frames = { drawn: 0, slowMs: 0 };
    WebGL2RenderingContext.prototype.clear = function (...args) {
      ++window.__frames.drawn;
      const end = performance.now() + window.__frames.slowMs;
      while (performance.now() < end) { /* a GPU slower than the display */ }
      return clear.apply(this, args);
    };
  });
  await page.goto(served.url);
  await web.clickToPlay(page);
  await web.countLoopRuns(page);
  await waitForTitle(page, "slow.png");
  await page.evaluate((ms) => {
    let before = window.__frames.drawn;
    window.__frames.mostInOneCall = 0;
    window.__loop.also = () => {
      window.__frames.mostInOneCall = Math.max(window.__frames.mostInOneCall, window.__frames.drawn - before);
      before = window.__frames.drawn;
    };
    window.__frames.slowMs = ms;
  }, SLOW_FRAME_MS);
  // The fade after Enter draws a frame in every slot: the slow frames now
  // fall behind, and the game drops the time it cannot keep up with.
  const start = await page.evaluate(() => ({ drawn: window.__frames.drawn, runs: window.__loop.runs }));
  await web.press(page, "Enter");
  await page.waitForFunction((from) => window.__frames.drawn >= from + 20, { polling: 100 }, start.drawn);
  const seen = await page.evaluate(() => {
    window.__frames.slowMs = 0;
    return { most: window.__frames.mostInOneCall, runs: window.__loop.runs };
  });
  assert.ok(seen.most <= 1, `${seen.most} frames drawn in one call of the loop`);
  assert.ok(seen.runs - start.runs >= 20, `${seen.runs - start.runs} calls`);
  assert.deepEqual(problems, []);
  await page.close();
});

test("F5 is left to the browser, which reloads the page", async () => {
  const page = await web.newPage(browser);
  await page.goto(served.url);
  await web.clickToPlay(page);
  await waitForTitle(page, "reload.png");
  await page.evaluate(() => { window.__beforeReload = true; });
  const reloaded = page.waitForNavigation({ waitUntil: "load" });
  web.pressOnScreen("F5");
  await reloaded;
  assert.equal(await page.evaluate(() => window.__beforeReload === undefined), true, "a new document");
  await page.waitForSelector("#play:not([hidden])");
  await page.close();
});

test(`a tab hidden for ${HIDDEN_SECONDS} s pauses the game and its sound, and the game goes on from where it was`, async () => {
  const problems = [];
  const page = await watchedPage(problems);
  await page.goto(`${served.url}?measure`);
  await web.clickToPlay(page);
  await waitForTitle(page, "hidden.png");
  const state = () => page.evaluate(() => ({
    hidden: document.hidden,
    updates: window.Module.loopCounts.updates,
    audio: window.Module.SDL2.audioContext.state,
    at: performance.now(),
  }));
  const other = await web.newPage(browser);
  await other.bringToFront();
  await page.waitForFunction(() => document.hidden, { polling: 100 });
  const left = await state();
  await new Promise((r) => setTimeout(r, HIDDEN_SECONDS * 1000));  // the time away is what is tested
  const away = await state();
  await other.close();
  await page.bringToFront();
  await page.waitForFunction(() => !document.hidden, { polling: 100 });
  // Two frames later the game has run again.
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  const back = await state();
  assert.equal(away.updates, left.updates, "no update ran in the hidden tab");
  assert.equal(away.audio, "suspended", "the sound paused");
  assert.ok(away.at - left.at >= HIDDEN_SECONDS * 1000);
  assert.ok(back.updates - left.updates <= 12, `${back.updates - left.updates} updates on the return`);
  assert.equal(back.audio, "running", "the sound goes on");
  await page.waitForFunction((from) => window.Module.loopCounts.updates >= from + 120, { polling: 100 }, back.updates);
  assert.deepEqual(problems, []);
  await page.close();
});
