// The browser version on a phone, in Debian's Chromium (puppeteer-core) with
// touch emulated at a phone's size, upright (390 x 844 CSS px) and sideways
// (844 x 390): the touch controls show at the first touch, a tap starts, the
// buttons alone run and jump through level 1 into the zoom, several fingers
// hold run and jump together, no button covers the picture, which is the
// largest square beside them, and a key hides them. Then the installable
// page: Chromium finds it installable, and after one load the page plays its
// title and level 1 with the server stopped; a new build's files replace the
// old ones.
// Usage (under Xvfb): node --test phone_test.cjs, with GLIMMERWELL_WEB and
// GLIMMERWELL_SHOTS as for browser_test.cjs.
"use strict";
const { test, before, after } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { execFileSync } = require("node:child_process");
const web = require("./support.cjs");
const { GROUND, Fingers, layoutOf, centre, buttonAt, inPicture, near, titleShown, playIntroByTouch } =
  require("./phone.cjs");

const { site, shots } = web.places();
const root = path.resolve(__dirname, "../..");

const UPRIGHT = { width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 1 };
const SIDEWAYS = { width: 844, height: 390, isMobile: true, hasTouch: true, deviceScaleFactor: 1 };
const LONG = 300;  // seconds: generous, as a busy machine slows the page and the screenshots
const PAGE_FILES = ["index.html", "icon.png", "keys.js", "files.js", "touch.js", "manifest.webmanifest",
                    "glimmerwell.js", "glimmerwell.wasm", "glimmerwell.data"];

let browser;
let served;
before(async () => ({ served, browser } = await web.openSite(site, shots)));
after(() => web.closeSite(served, browser));

// The controls' layout holds: every button is at least 48 CSS px across and
// on the screen, none overlaps the picture (the canvas, square, which the game
// fills), and the picture is the largest square in the room the buttons leave
// (above them when they are below, between them when beside).
function checkLayout(layout, arrangement) {
  const { canvas, buttons, width, height } = layout;
  assert.equal(layout.touch, true, "the controls show");
  assert.equal(buttons.length, 3);
  assert.equal(canvas.w, canvas.h, "the picture is square");
  assert.deepEqual(layout.drawing, { w: canvas.w, h: canvas.h }, "the game draws at the canvas's size");
  for (const b of buttons) {
    assert.ok(b.w >= 48 && b.h >= 48, `${b.command} is ${b.w} x ${b.h} px`);
    assert.ok(b.x >= 0 && b.y >= 0 && b.x + b.w <= width && b.y + b.h <= height, `${b.command} is on the screen`);
    const apart = b.x >= canvas.x + canvas.w || b.x + b.w <= canvas.x || b.y >= canvas.y + canvas.h || b.y + b.h <= canvas.y;
    assert.ok(apart, `${b.command} (${JSON.stringify(b)}) is clear of the picture (${JSON.stringify(canvas)})`);
  }
  let room;
  if (arrangement === "below") {
    const top = Math.min(...buttons.map((b) => b.y));
    room = { x: 0, y: 0, w: width, h: top };
    assert.equal(canvas.y, 0, "the picture is at the top");
  } else {
    const left = Math.max(...buttons.filter((b) => b.x < canvas.x).map((b) => b.x + b.w));
    const right = Math.min(...buttons.filter((b) => b.x > canvas.x).map((b) => b.x));
    assert.ok(buttons.some((b) => b.x < canvas.x) && buttons.some((b) => b.x > canvas.x), "buttons on both sides");
    room = { x: left, y: 0, w: right - left, h: height };
  }
  const largest = Math.floor(Math.min(room.w, room.h));
  assert.ok(Math.abs(canvas.w - largest) <= 1, `the picture is ${canvas.w} px, the largest square in the room ${largest} px`);
  assert.ok(canvas.x >= room.x && canvas.x + canvas.w <= room.x + room.w + 0.5 &&
            canvas.y >= room.y && canvas.y + canvas.h <= room.y + room.h + 0.5, "the picture is in that room");
}

// The zoom into level 2 has begun: the outer layer covers the picture's
// bottom-right corner, or level 2's tutorial line has replaced level 1's.
function zoomSeen(p, level1, c) {
  const corner = inPicture(c, 790, 790);
  if (near(GROUND)(web.pixel(p, corner.x, corner.y))) return true;
  const r = inPicture(c, 40, 765, 720, 30);
  let changed = 0;
  for (let y = r.y; y < r.y + r.h; ++y) {
    for (let x = r.x; x < r.x + r.w; ++x) {
      const a = web.pixel(p, x, y), b = web.pixel(level1, x, y);
      if (a[0] !== b[0] || a[1] !== b[1] || a[2] !== b[2]) ++changed;
    }
  }
  return changed > 200 * (c.w / 800) ** 2;
}

test("on a phone, touch alone plays the game", async (t) => {
  const page = await web.newPage(browser);
  const problems = [];
  page.on("console", (m) => { if (m.type() === "error") problems.push(`console: ${m.text()}`); });
  page.on("pageerror", (e) => problems.push(`page error: ${e.message}`));
  await page.setViewport(UPRIGHT);
  await page.goto(served.url);
  await web.countLoopRuns(page);
  // The keys the game is handed, as the page's window sees them go down and up.
  await page.evaluate(() => {
    window.__held = {};
    addEventListener("keydown", (e) => { window.__held[e.key] = true; });
    addEventListener("keyup", (e) => { window.__held[e.key] = false; });
  });
  const fingers = new Fingers(page);
  let count = 0;
  const shot = () => web.screenshot(page, path.join(shots, `phone-${count++ % 2}.png`));
  const keep = (name) => fs.copyFileSync(path.join(shots, `phone-${(count - 1) % 2}.png`), path.join(shots, name));
  let layout;

  await t.test("the controls are hidden until a touch; a tap on the play button shows them", async () => {
    await page.waitForSelector("#play:not([hidden])");
    assert.equal((await layoutOf(page)).touch, false);
    assert.equal(await page.$eval("#pad", (e) => getComputedStyle(e).display), "none");
    assert.equal(await page.$eval("#play", (e) => e.textContent), "\u25B6 Tap to play");
    const play = await page.$eval("#play", (e) => { const r = e.getBoundingClientRect(); return { x: r.left, y: r.top, w: r.width, h: r.height }; });
    await fingers.tap(centre(play));
    await page.waitForFunction(() => document.body.classList.contains("touch") && document.getElementById("play").hidden);
  });

  await t.test("upright, the buttons are below the picture, the largest square above them", async () => {
    await page.waitForFunction(() => document.getElementById("canvas").width === document.getElementById("canvas").clientWidth);
    layout = await layoutOf(page);
    checkLayout(layout, "below");
    assert.ok(await web.poll(LONG, async () => titleShown(await shot(), layout.canvas)), "the title shows in the picture");
    keep("phone-title.png");
  });

  await t.test("a tap on the picture starts, and taps go on through the intro to level 1", async () => {
    assert.equal(await playIntroByTouch(fingers, shot, layout.canvas, LONG), null);
    keep("phone-level1.png");
  });

  await t.test("two fingers hold run and jump together, and each lets go alone", async () => {
    await fingers.put(0, buttonAt(layout, "run-left"));
    await fingers.put(1, buttonAt(layout, "jump"));
    await page.waitForFunction(() => window.__held.ArrowLeft && window.__held[" "]);
    assert.equal(await page.$$eval("#pad button.held", (b) => b.length), 2, "both buttons show held");
    // Slid from run left onto run right: left lets go, right goes down.
    await fingers.put(0, buttonAt(layout, "run-right"));
    await page.waitForFunction(() => !window.__held.ArrowLeft && window.__held.ArrowRight && window.__held[" "]);
    await fingers.lift(1);
    await page.waitForFunction(() => window.__held.ArrowRight && !window.__held[" "]);
    await fingers.lift(0);
    await page.waitForFunction(() => !window.__held.ArrowRight);
  });

  await t.test("run right held, with jumps beside it, takes the marker through level 1 to the zoom", async () => {
    // Level 1 at rest again, to see the zoom against.
    let atRest;
    await web.poll(LONG, async () => {
      const p = await shot();
      const still = atRest && p.data.equals(atRest.data);
      atRest = p;
      return still;
    }, 500);
    // Level 1's replay (tests/replays/level_01.txt) holds right from the
    // start to the goal; a jump now and then on the way must not stop it.
    await fingers.put(0, buttonAt(layout, "run-right"));
    let jumps = 0;
    const zooming = await web.poll(LONG, async () => {
      const p = await shot();
      if (zoomSeen(p, atRest, layout.canvas)) return true;
      if (jumps < 3) {
        ++jumps;
        await fingers.put(1, buttonAt(layout, "jump"));
        await page.waitForFunction(() => window.__held[" "] && window.__held.ArrowRight);
        await fingers.lift(1);
      }
      return false;
    }, 0);
    await fingers.lift(0);
    keep("phone-zoom.png");
    assert.ok(zooming, "the zoom into level 2 is seen");
    assert.ok(jumps > 0, "the marker jumped on the way");
  });

  await t.test("sideways, the buttons are beside the picture, the largest square between them", async () => {
    await page.setViewport(SIDEWAYS);
    await page.waitForFunction(() => document.body.classList.contains("beside") &&
                                     document.getElementById("canvas").width === document.getElementById("canvas").clientWidth);
    layout = await layoutOf(page);
    checkLayout(layout, "beside");
    await fingers.put(0, buttonAt(layout, "run-left"));
    await fingers.put(1, buttonAt(layout, "jump"));
    await page.waitForFunction(() => window.__held.ArrowLeft && window.__held[" "]);
    await fingers.lift(1);
    await fingers.lift(0);
    await page.waitForFunction(() => !window.__held.ArrowLeft && !window.__held[" "]);
    await shot();
    keep("phone-sideways.png");
  });

  await t.test("a key hides the controls, and the picture takes the whole window again", async () => {
    await web.press(page, "ArrowLeft");
    await page.waitForFunction(() => !document.body.classList.contains("touch"));
    await page.waitForFunction(() => document.getElementById("canvas").width === innerWidth);
    const after = await layoutOf(page);
    assert.deepEqual(after.canvas, { x: 0, y: 0, w: after.width, h: after.height });
    assert.equal(await page.$eval("#pad", (e) => getComputedStyle(e).display), "none");
  });

  await t.test("nothing went wrong on the way", async () => {
    assert.deepEqual(problems, []);
  });
  await page.close();
});

// The service worker's cache: its name and the files in it.
async function cached(page) {
  return page.evaluate(async () => {
    const names = await caches.keys();
    const files = {};
    for (const name of names) {
      files[name] = (await (await caches.open(name)).keys()).map((r) => new URL(r.url).pathname.slice(1)).sort();
    }
    return files;
  });
}

test("the page installs, and plays offline after one load", async (t) => {
  // A server of its own (another origin: its own service worker), on a copy
  // of the page that a new build can replace.
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), "glimmerwell-offline-"));
  fs.cpSync(site, copy, { recursive: true });
  const own = await web.serve(copy);
  const page = await web.newPage(browser);
  const failed = [];
  page.on("requestfailed", (r) => failed.push(r.url()));
  try {
    await page.goto(own.url);
    await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
    const version = /const CACHE = "([^"]+)"/.exec(fs.readFileSync(path.join(copy, "sw.js"), "utf8"))[1];

    await t.test("after one load the service worker keeps every file of the page", async () => {
      const files = await web.poll(LONG, async () => {
        const all = await cached(page);
        return all[version] && all[version].length === PAGE_FILES.length && all;
      });
      assert.deepEqual(files, { [version]: [...PAGE_FILES].sort() });
    });

    await t.test("Chromium finds the page installable: its manifest, icon and service worker", async () => {
      const cdp = await page.createCDPSession();
      const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
      assert.deepEqual(installabilityErrors, []);
      const manifest = await cdp.send("Page.getAppManifest");
      assert.deepEqual(manifest.errors, []);
      const parsed = JSON.parse(manifest.data);
      assert.equal(parsed.icons[0].src, "icon.png");
    });

    await t.test("with the server stopped, a reload plays the title and level 1", async () => {
      own.server.close();
      own.server.closeAllConnections();
      await assert.rejects(fetch(own.url), "the server is gone");
      await page.reload();
      await web.countLoopRuns(page);
      let n = 0;
      const shot = () => web.screenshot(page, path.join(shots, `offline-${n++ % 2}.png`));
      const failure = await web.playIntro(page, shot, LONG);
      assert.equal(failure, null);
      fs.copyFileSync(path.join(shots, `offline-${(n - 1) % 2}.png`), path.join(shots, "offline-level1.png"));
      assert.deepEqual(failed, []);
    });

    await t.test("a new build's files replace the kept ones", async () => {
      // The same page built anew, with a change in index.html.
      fs.appendFileSync(path.join(copy, "index.html"), "<!-- a new build -->\n");
      execFileSync(path.join(root, "tools/web/service_worker.sh"), [copy]);
      const next = /const CACHE = "([^"]+)"/.exec(fs.readFileSync(path.join(copy, "sw.js"), "utf8"))[1];
      assert.notEqual(next, version);
      const again = await web.serve(copy, {}, "127.0.0.1", own.port);
      try {
        await page.reload();  // looks at sw.js again: the new worker fills its cache and takes over
        const files = await web.poll(LONG, async () => {
          const all = await cached(page);
          return Object.keys(all).length === 1 && all[next] && all[next].length === PAGE_FILES.length && all;
        });
        assert.deepEqual(files, { [next]: [...PAGE_FILES].sort() });
        await page.reload();
        assert.match(await page.content(), /a new build/);
      } finally {
        again.server.close();
      }
    });
  } finally {
    await page.close();
    own.server.close();
    fs.rmSync(copy, { recursive: true, force: true });
  }
});
