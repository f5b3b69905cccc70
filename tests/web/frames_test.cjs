// Frames as a player sees them, through the whole game in Debian's Chromium
// under Xvfb (WebGL 2 on llvmpipe, not headless): the replay page
// (tests/web/replay_page.cpp) plays from the title through the ten levels by
// their committed replays, the end and back to the title, while a
// requestAnimationFrame callback of the test's own notes every frame the
// browser shows. Level 1 shows at least 30 frames a second, every stage from
// level 1 to the title's return at least 25, and no two frames shown are
// more than a quarter of a second apart. The figures are printed per stage.
// Usage (under Xvfb): node --test frames_test.cjs, with
//   GLIMMERWELL_REPLAY_WEB   the replay page's folder (tools/web/test.sh)
"use strict";
const { test, before, after } = require("node:test");
const assert = require("node:assert/strict");
const path = require("node:path");
const web = require("./support.cjs");

const site = path.resolve(process.env.GLIMMERWELL_REPLAY_WEB);
const LEVEL_1_SHOWN = 30;    // frames shown a second, at least
const SHOWN = 25;            // in every stage from level 1 to the title's return
const LONGEST_GAP = 0.25;    // seconds between two frames shown, at most
const MEASURED = web.STAGES.slice(web.STAGES.indexOf("level 1"));

let served;
let browser;

before(async () => {
  served = await web.serve(site);
  browser = await web.launch();
});

after(async () => {
  if (browser) await web.close(browser);
  if (served) served.server.close();
});

// One play in a new tab, with the page's errors noted in `problems`.
async function play(problems) {
  const page = await web.newPage(browser);
  page.on("pageerror", (e) => problems.push(`page error: ${e.message}`));
  page.on("console", (m) => { if (m.type() === "error") problems.push(`console: ${m.text()}`); });
  const played = await web.playThrough(page, served.url);
  await page.close();
  return played;
}

// Chromium can lose the WebGL context by itself (seen twice in eighteen plays
// here, with nothing else on the page). The game then waits and draws again,
// as page_test checks, but frames measured across the loss say nothing of the
// game's own: the whole play is made once more, in a new tab, and the loss is
// told beside the figures.
const CONTEXT_LOST = /graphics were lost/;

test("the whole game, played by its replays, reaches the screen smoothly", async (t) => {
  let problems = [];
  let played = await play(problems);
  if (played.failed && CONTEXT_LOST.test(played.failed)) {
    t.diagnostic(`played again: ${played.failed}`);
    problems = [];
    played = await play(problems);
  }
  assert.equal(played.failed, null);
  t.diagnostic(`frames shown per stage:\n${web.framesTable(played.stages)}`);
  console.log(web.framesTable(played.stages));
  const byStage = Object.fromEntries(played.stages.map((s) => [s.stage, s]));

  await t.test(`level 1 shows at least ${LEVEL_1_SHOWN} frames a second`, () => {
    assert.ok(byStage["level 1"].shown >= LEVEL_1_SHOWN, `${byStage["level 1"].shown.toFixed(1)} a second`);
  });

  for (const stage of MEASURED) {
    await t.test(`${stage} shows at least ${SHOWN} frames a second, none more than ${LONGEST_GAP} s apart`, () => {
      const s = byStage[stage];
      assert.ok(s.shown >= SHOWN, `${s.shown.toFixed(1)} frames shown a second`);
      assert.ok(s.longestGap <= LONGEST_GAP, `a gap of ${s.longestGap.toFixed(3)} s`);
    });
  }

  // Each frame shown runs the updates due, but the loop drops the time of a
  // gap longer than two updates rather than catch up: 120 a second where the
  // browser shows 60 frames, about two a frame where it shows fewer.
  await t.test("the game ran the updates its frames allow, 120 a second at 60 frames", () => {
    const all = byStage["level 1 to the title again"];
    const due = Math.min(120, 2 * all.shown);
    assert.ok(Math.abs(all.updates - due) <= 6,
              `${all.updates.toFixed(1)} updates a second at ${all.shown.toFixed(1)} frames shown`);
  });

  await t.test("nothing went wrong on the way", () => {
    assert.deepEqual(problems, []);
  });
});
