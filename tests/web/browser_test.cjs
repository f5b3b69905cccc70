// The browser version in Debian's Chromium (puppeteer-core), the page served
// from 127.0.0.1, played by keys the test presses as a player would, timed by
// the test itself: the page loads cleanly, the title and a level frame at rest
// match the desktop game's screenshots, the fade blends as on the desktop,
// Enter starts the intro, the keys take the marker through level 1 into the
// zoom to level 2, sound plays once a key was pressed, Alt+Enter and Escape
// switch the page's fullscreen, and a browser without WebGL 2 gets the page's
// message.
// Usage (under Xvfb): node --test browser_test.cjs, with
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
const ORANGE = [255, 158, 15];
const GROUND = [60, 160, 208];
const PROMPT = { x: 200, y: 475, w: 400, h: 60 };  // where the press-enter image is drawn
// Generous limits: on a busy machine the game drops updates rather than
// catching up, so its time runs slower than the clock, and screenshots slow.
const LONG = 300;

// Records, from outside the game, what the page's audio output carries: the
// loudest sample SDL has written into a block so far.
function listenToAudio() {
  window.__loudest = 0;
  const create = AudioContext.prototype.createScriptProcessor;
  AudioContext.prototype.createScriptProcessor = function (...args) {
    const node = create.apply(this, args);
    let handler = null;
    Object.defineProperty(node, "onaudioprocess", {
      get() { return handler; },
      set(f) {
        handler = f;
        node.addEventListener("audioprocess", (e) => {
          const samples = e.outputBuffer.getChannelData(0);
          for (let i = 0; i < samples.length; ++i) {
            window.__loudest = Math.max(window.__loudest, Math.abs(samples[i]));
          }
        });
      },
    });
    // SDL sets onaudioprocess; the listener above reads the block after it.
    const add = node.addEventListener.bind(node);
    add("audioprocess", (e) => { if (handler) handler(e); });
    return node;
  };
}

// Keeps every key-down event the page gets, by a listener that comes before
// the page's own.
function keepKeyDowns() {
  window.__keyDowns = [];
  window.addEventListener("keydown", (e) => window.__keyDowns.push(e), true);
}

let served;
let browser;
let page;
const problems = [];  // console errors, page errors, failed requests
let shotCount = 0;
let lastShot = null;  // { file, picture }: the last screenshot taken
async function shot() {
  const file = path.join(shots, `latest-${shotCount++ % 2}.png`);
  lastShot = { file, picture: await web.screenshot(page, file) };
  return lastShot.picture;
}
const keep = (name) => fs.copyFileSync(lastShot.file, path.join(shots, name));
// For the message of a failed check: what the last screenshot showed, and where it is kept.
const lastSeen = () => (lastShot ? `; last screenshot: ${web.describe(lastShot.picture)}, kept as ${lastShot.file}`
                                 : "; no screenshot taken");

before(async () => ({ served, browser } = await web.openSite(site, shots)));
after(() => web.closeSite(served, browser));

test("a browser without WebGL 2 gets the page's message instead of the game", async () => {
  const bare = await web.newPage(browser);
  await bare.evaluateOnNewDocument(() => {
    const getContext = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return kind === "webgl2" ? null : getContext.call(this, kind, ...rest);
    };
  });
  await bare.goto(served.url);
  const message = await bare.$eval("#message", (e) => e.textContent);
  assert.match(message, /needs WebGL 2/);
  const loaded = await bare.evaluate(() => typeof window.Module === "object" && !!document.querySelector('script[src="glimmerwell.js"]'));
  assert.equal(loaded, false, "the game's script is not even loaded");
  await bare.close();
});

test("the page plays the game", async (t) => {
  page = await web.newPage(browser);
  page.on("console", (m) => { if (m.type() === "error") problems.push(`console: ${m.text()}`); });
  page.on("pageerror", (e) => problems.push(`page error: ${e.message}`));
  page.on("requestfailed", (r) => problems.push(`request failed: ${r.url()}`));
  await page.evaluateOnNewDocument(listenToAudio);
  await page.evaluateOnNewDocument(keepKeyDowns);
  await page.goto(served.url);
  await web.countLoopRuns(page);

  await t.test("the page loads with no console error and shows the title", async () => {
    const title = await web.poll(LONG, async () => {
      const p = await shot();
      return web.hasColour(p, PROMPT.x, PROMPT.y, PROMPT.w, PROMPT.h, TEXT) && p;
    });
    assert.ok(title, `the title with its prompt is shown${lastSeen()}`);
    assert.deepEqual(problems, []);
    assert.equal(await page.$eval("#status", (e) => e.hidden), true, "the progress bar is gone");
    // The click-to-play shows over the game until the first input: here a
    // key the game does not read.
    assert.equal(await page.$eval("#play", (e) => e.hidden), false, "the click-to-play shows");
    await web.press(page, "Shift");
    await page.waitForSelector("#play", { hidden: true });
  });

  await t.test("the title matches the desktop's title frame within 1 px of an edge", async () => {
    const reference = web.readPicture(path.join(frames, "title.png"));
    let last;
    const matched = await web.poll(LONG, async () => {
      last = web.compareNearEdges(await shot(), reference);
      return last.ok;
    });
    keep("title.png");
    assert.ok(matched, `differing ${last.differing}, away from edges ${last.offEdges}${lastSeen()}`);
  });

  await t.test("Space and the arrows do not scroll the page", async () => {
    // What became of each key: its default action (scrolling) prevented or
    // not, as seen after the page's own handlers, once its key-up has arrived.
    // The key-downs are kept as the page's own first listener (keepKeyDowns)
    // sees them, and read once dispatched: the page stops those the game
    // does not read from reaching any later listener.
    await page.evaluate(() => {
      window.__keyDowns.length = 0;
      window.__keys = [];
      window.addEventListener("keyup", (e) => window.__keys.push(`${e.key} up`));
    });
    for (const key of ["Space", "ArrowDown", "ArrowRight"]) await web.press(page, key);
    await page.waitForFunction(() => window.__keys.includes("ArrowRight up"));
    const downs = await page.evaluate(() => window.__keyDowns.map((e) => [e.key, e.defaultPrevented]));
    assert.deepEqual(downs, [[" ", true], ["ArrowDown", true], ["ArrowRight", true]]);
    assert.deepEqual(await page.evaluate(() => [window.scrollX, window.scrollY]), [0, 0]);
  });

  await t.test("Enter fades the title to grey, blending as the desktop does", async () => {
    const reference = web.readPicture(path.join(frames, "title.png"));
    // Every frame the game draws during the fade is looked at as it is drawn
    // (screenshots would come too far apart on a busy machine); the one
    // nearest half-way is kept.
    await page.evaluate(watchFade, [...reference.data], PROMPT, GREY[0]);
    await web.press(page, "Enter");
    await page.waitForFunction(() => window.__fade.done);
    const seen = await page.evaluate(() => ({ frames: window.__fade.frames }));
    assert.ok(seen.frames > 0, "a frame of the fade was seen");
    const png = await page.evaluate(() => window.__fade.half);
    fs.writeFileSync(path.join(shots, "fade.png"), Buffer.from(png.split(",")[1], "base64"));
    const half = web.readPicture(path.join(shots, "fade.png"));
    // The few pixels on edges where the page's title differs from the
    // desktop's (the test above bounds them) are left out.
    const pageTitle = web.readPicture(path.join(shots, "title.png"));
    const check = checkFade(half, reference, pageTitle);
    assert.ok(check.worst <= 1, `fade at ${check.amount.toFixed(3)} (of ${seen.frames} frames in the fade): ` +
                                `worst channel off by ${check.worst} at ${check.where}`);
  });

  await t.test("the audio context runs after the first key", async () => {
    const state = await page.evaluate(() => window.Module.SDL2 && window.Module.SDL2.audioContext &&
                                            window.Module.SDL2.audioContext.state);
    assert.equal(state, "running");
  });

  await t.test("Enter starts the intro, and Enter on its lines leads to level 1", async () => {
    // The title's Enter was pressed above: the intro is under way.
    const lineShown = (p) => web.hasColour(p, 100, 375, 600, 30, TEXT);
    const levelShown = (p) => web.hasColour(p, 392, 0, 16, 400, ORANGE) && web.hasColour(p, 392, 0, 16, 400, GROUND);
    assert.ok(await web.poll(LONG, async () => lineShown(await shot())), `the intro's first line shows${lastSeen()}`);
    keep("intro.png");
    // A line left alone also goes by itself: Enter whenever one shows, until level 1.
    const reached = await web.poll(LONG, async () => {
      const p = await shot();
      if (levelShown(p)) return true;
      if (lineShown(p)) await web.press(page, "Enter");
      return false;
    });
    assert.ok(reached, `level 1 shows after the intro${lastSeen()}`);
  });

  let atRest;
  await t.test("level 1 at rest matches the desktop's frame within 1 px of an edge", async () => {
    const reference = web.readPicture(path.join(frames, "level.png"));
    let last;
    atRest = await web.poll(LONG, async () => {
      const p = await shot();
      last = web.compareNearEdges(p, reference);
      return last.ok && p;
    });
    keep("level1.png");
    assert.ok(atRest, `differing ${last.differing}, away from edges ${last.offEdges}${lastSeen()}`);
  });

  await t.test("Right held takes the marker through level 1 to the zoom into level 2", async () => {
    await page.keyboard.down("ArrowRight");
    const zooming = await web.poll(LONG, async () => {
      const p = await shot();
      return zoomSeen(p, atRest) && p;
    }, 0);
    await page.keyboard.up("ArrowRight");
    keep("zoom.png");
    assert.ok(zooming, `the zoom into level 2 is seen${lastSeen()}`);
  });

  await t.test("the mixer has played a sound that is not silent", async () => {
    const loudest = await page.evaluate(() => window.__loudest);
    assert.ok(loudest > 0.01, `loudest sample ${loudest}`);
  });

  await t.test("Alt+Enter and Escape, read from the game's own key table, switch the page's fullscreen", async () => {
    const keys = await page.evaluate(() => window.GLIMMERWELL_KEYS.map((k) => [k.key, k.alt, k.command]));
    assert.deepEqual(keys.filter((k) => k[2] === "toggle-fullscreen"), [["F11", false, "toggle-fullscreen"],
                                                                      ["Enter", true, "toggle-fullscreen"]]);
    const fullscreen = (on) => page.waitForFunction((want) => !!document.fullscreenElement === want,
                                                    { timeout: LONG * 1000 }, on);
    await page.keyboard.down("Alt");
    await page.keyboard.press("Enter");
    await page.keyboard.up("Alt");
    await fullscreen(true);
    await page.keyboard.down("Alt");
    await page.keyboard.press("Enter");
    await page.keyboard.up("Alt");
    await fullscreen(false);
    await page.keyboard.down("Alt");
    await page.keyboard.press("Enter");
    await page.keyboard.up("Alt");
    await fullscreen(true);
    await page.keyboard.press("Escape");
    await fullscreen(false);
  });

  await t.test("nothing went wrong on the way", async () => {
    assert.deepEqual(problems, []);
  });
});

// Runs in the page: after each run of the game's loop (web.countLoopRuns)
// that drew a frame, reads the canvas and works out how far the fade has gone
// (as fadeAmount below does); keeps, as a PNG data URL, the frame nearest
// half-way, until the fade is over.
function watchFade(title, prompt, grey) {
  const canvas = document.getElementById("canvas");
  const copy = document.createElement("canvas");
  copy.width = canvas.width;
  copy.height = canvas.height;
  const context = copy.getContext("2d", { willReadFrequently: true });
  const linear = [];
  for (let v = 0; v < 256; ++v) {
    const c = v / 255;
    linear.push(c <= 0.04045 ? c / 12.92 : Math.pow((c + 0.055) / 1.055, 2.4));
  }
  // The sampled channels that differ most from the grey: [offset in the
  // canvas's RGBA, the title's linear value, its span to the grey].
  const samples = [];
  for (let y = 0; y < copy.height; y += 4) {
    for (let x = 0; x < copy.width; x += 4) {
      if (x >= prompt.x && x < prompt.x + prompt.w && y >= prompt.y && y < prompt.y + prompt.h) continue;
      for (let c = 0; c < 3; ++c) {
        const t = linear[title[3 * (y * copy.width + x) + c]];
        const span = t - linear[grey];
        if (Math.abs(span) > 0.3) samples.push([4 * (y * copy.width + x) + c, t, span]);
      }
    }
  }
  const fade = (window.__fade = { frames: 0, amount: 0, half: null, done: false });
  window.__loop.also = () => {
    if (fade.done) return;
    context.drawImage(canvas, 0, 0);
    const data = context.getImageData(0, 0, copy.width, copy.height).data;
    // No frame drawn in this run: the canvas was cleared to black after the
    // last was shown (the corner is the grey during the whole fade).
    if (data[0] === 0 && data[1] === 0 && data[2] === 0) return;
    const amounts = samples.map(([i, t, span]) => (t - linear[data[i]]) / span).sort((a, b) => a - b);
    const amount = amounts[amounts.length >> 1];
    if (amount >= 0.98) fade.done = true;
    if (amount <= 0.02 || amount >= 0.98) return;
    ++fade.frames;
    if (fade.half === null || Math.abs(amount - 0.5) < Math.abs(fade.amount - 0.5)) {
      fade.amount = amount;
      fade.half = copy.toDataURL("image/png");
    }
  };
}

// How far the screen fade has gone (0 to 1) from the title to grey, read off
// the pixels that differ most from the grey (outside the blinking prompt).
function fadeAmount(picture, title) {
  const g = GREY.map(web.decode);
  const amounts = [];
  for (let y = 0; y < title.height; y += 4) {
    for (let x = 0; x < title.width; x += 4) {
      if (inPrompt(x, y)) continue;
      const t = web.pixel(title, x, y), f = web.pixel(picture, x, y);
      for (let c = 0; c < 3; ++c) {
        const span = web.decode(t[c]) - g[c];
        if (Math.abs(span) > 0.3) amounts.push((web.decode(t[c]) - web.decode(f[c])) / span);
      }
    }
  }
  if (amounts.length === 0) return 0;
  amounts.sort((a, b) => a - b);
  return amounts[amounts.length >> 1];
}

function inPrompt(x, y) {
  return x >= PROMPT.x && x < PROMPT.x + PROMPT.w && y >= PROMPT.y && y < PROMPT.y + PROMPT.h;
}

// The frame against the desktop's title blended with the grey in linear light
// (as the desktop's sRGB framebuffer blends) at the fade amount that fits it
// best: the worst channel's difference, outside the blinking prompt and where
// the page's own title (pageTitle) differs from the desktop's.
function checkFade(picture, title, pageTitle) {
  const grey = web.decode(GREY[0]);
  const estimate = fadeAmount(picture, title);
  let best = { worst: 256 };
  for (let a = estimate - 0.01; a <= estimate + 0.01; a += 0.0005) {
    // What each title value becomes under the grey at this amount (the grey is
    // the same in every channel).
    const blended = new Array(256);
    for (let v = 0; v < 256; ++v) blended[v] = web.encode(web.decode(v) * (1 - a) + grey * a);
    let worst = 0, where = "";
    for (let y = 0; y < title.height && worst <= best.worst; ++y) {
      for (let x = 0; x < title.width; ++x) {
        if (inPrompt(x, y)) continue;
        const i = 3 * (y * title.width + x);
        if (pageTitle.data[i] !== title.data[i] || pageTitle.data[i + 1] !== title.data[i + 1] ||
            pageTitle.data[i + 2] !== title.data[i + 2]) continue;
        for (let c = 0; c < 3; ++c) {
          const d = Math.abs(blended[title.data[i + c]] - picture.data[i + c]);
          if (d > worst) { worst = d; where = `(${x}, ${y})`; }
        }
      }
    }
    if (worst < best.worst) best = { worst, where, amount: a };
  }
  return best;
}

// The zoom into level 2 has begun: the outer layer, growing past the window,
// covers its bottom-right corner, or level 2's own tutorial line has replaced
// level 1's (screenshots are far apart next to a zoom of half a second).
function zoomSeen(picture, level1) {
  const corner = web.pixel(picture, 790, 790);
  if (corner[0] === GROUND[0] && corner[1] === GROUND[1] && corner[2] === GROUND[2]) return true;
  let changed = 0;
  for (let y = 765; y < 795; ++y) {
    for (let x = 40; x < 760; ++x) {
      const a = web.pixel(picture, x, y), b = web.pixel(level1, x, y);
      if (a[0] !== b[0] || a[1] !== b[1] || a[2] !== b[2]) ++changed;
    }
  }
  return changed > 200;
}
