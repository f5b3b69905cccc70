// The browser version as its zip gives it (tools/package.sh): unpacked and
// served as it is from 127.0.0.1 in Debian's Chromium, the page loads with no
// console error, shows the title as the desktop game draws it, and Enter leads
// through the intro to level 1.
// Usage (under Xvfb): node --test zip_test.cjs, with
//   GLIMMERWELL_WEB      the unpacked zip
//   GLIMMERWELL_FRAMES   the desktop's frames (tests/web/desktop_frames.sh)
//   GLIMMERWELL_SHOTS    where the screenshots are kept
"use strict";
const { test, before, after } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const web = require("./support.cjs");

const site = path.resolve(process.env.GLIMMERWELL_WEB);
const frames = path.resolve(process.env.GLIMMERWELL_FRAMES);
const shots = path.resolve(process.env.GLIMMERWELL_SHOTS);
// Generous, as in the other browser tests: a busy machine slows everything.
const LONG = 300;

let served;
let browser;

before(async () => {
  fs.mkdirSync(shots, { recursive: true });
  served = await web.serve(site);
  browser = await web.launch();
});

after(async () => {
  if (browser) await web.close(browser);
  if (served) served.server.close();
});

test("the zip's page, served as it is, plays the game", async (t) => {
  const page = await web.newPage(browser);
  const problems = [];  // console errors, page errors, failed requests
  page.on("console", (m) => { if (m.type() === "error") problems.push(`console: ${m.text()}`); });
  page.on("pageerror", (e) => problems.push(`page error: ${e.message}`));
  page.on("requestfailed", (r) => problems.push(`request failed: ${r.url()}`));
  let count = 0;
  const shot = () => web.screenshot(page, path.join(shots, `latest-${count++ % 2}.png`));
  await page.goto(served.url);
  await web.countLoopRuns(page);

  await t.test("the title matches the desktop's title frame within 1 px of an edge", async () => {
    const reference = web.readPicture(path.join(frames, "title.png"));
    let last;
    const matched = await web.poll(LONG, async () => {
      last = web.compareNearEdges(await shot(), reference);
      return last.ok;
    });
    assert.ok(matched, `differing ${last.differing}, away from edges ${last.offEdges}`);
  });

  await t.test("Enter leads through the intro to level 1", async () => {
    assert.equal(await web.playIntro(page, shot, LONG), null);
  });

  await t.test("nothing went wrong on the way", async () => {
    assert.deepEqual(problems, []);
  });
});
