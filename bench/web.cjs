// The browser version measured in Debian's Chromium under Xvfb (llvmpipe),
// from the game's own counters, which a measuring page (index.html?measure)
// logs to the console:
//   node bench/web.cjs first-frame <out/web>   page load to the title's first frame, files cached
//   node bench/web.cjs play <out/web>          updates and frames a second, running in level 1,
//                                              beside the frames shown a second
//   node bench/web.cjs levels <replay site>    frames shown a second and the longest gap per
//                                              stage, the whole game played by its replays,
//                                              beside the game's updates and frames drawn
// bench/web.sh sets up Xvfb and puppeteer-core and runs these.
"use strict";
const path = require("node:path");
const fs = require("node:fs");
const os = require("node:os");
const web = require("../tests/web/support.cjs");

const RUNS = 7;           // page loads timed, after one that fills the cache
const RUN_SECONDS = 10;   // running in level 1

async function firstFrame(page, url) {
  let resolve;
  const seen = new Promise((r) => { resolve = r; });
  const listener = (m) => {
    const match = /^first frame ([\d.]+) ms$/.exec(m.text());
    if (match) resolve(Number(match[1]));
  };
  page.on("console", listener);
  await page.goto(url);
  const ms = await Promise.race([seen, new Promise((r) => setTimeout(() => r(NaN), 60000))]);
  page.off("console", listener);
  return ms;
}

async function main() {
  const [mode, site] = process.argv.slice(2);
  const served = await web.serve(path.resolve(site));
  const browser = await web.launch();
  const page = await web.newPage(browser);
  const url = `${served.url}?measure`;
  try {
    if (mode === "first-frame") {
      await firstFrame(page, url);  // fills the cache
      const times = [];
      for (let i = 0; i < RUNS; ++i) times.push(await firstFrame(page, url));
      const sorted = [...times].sort((a, b) => a - b);
      console.log(`title's first frame after the page's start, files cached, ${RUNS} loads (ms): ${times.join(" ")}`);
      console.log(`median ${sorted[RUNS >> 1]} ms, slowest ${sorted[RUNS - 1]} ms`);
    } else if (mode === "play") {
      const shots = fs.mkdtempSync(path.join(os.tmpdir(), "glimmerwell-bench-"));
      const shot = () => web.screenshot(page, path.join(shots, "shot.png"));
      const counts = [];
      page.on("console", (m) => {
        const match = /^updates (\d+) frames (\d+)$/.exec(m.text());
        if (match && counts.running) counts.push([Number(match[1]), Number(match[2])]);
      });
      await web.watchFrames(page);
      await page.goto(url);
      await web.countLoopRuns(page);
      const failure = await web.playIntro(page, shot);
      if (failure) throw new Error(failure);
      await new Promise((r) => setTimeout(r, 3000));  // level 1 fades in
      await page.keyboard.down("ArrowRight");
      await new Promise((r) => setTimeout(r, 1000));  // the first second counted starts running
      counts.running = true;
      const from = await page.evaluate(() => performance.now());
      await new Promise((r) => setTimeout(r, RUN_SECONDS * 1000));
      const to = await page.evaluate(() => performance.now());
      counts.running = false;
      await page.keyboard.up("ArrowRight");
      fs.rmSync(shots, { recursive: true, force: true });
      console.log("running in level 1, each second: updates frames");
      for (const [u, f] of counts) console.log(`${u} ${f}`);
      const min = (i) => Math.min(...counts.map((c) => c[i]));
      console.log(`fewest: ${min(0)} updates, ${min(1)} frames a second (${counts.length} seconds)`);
      console.log(web.framesTable([{ stage: "level 1, Right held", ...(await web.framesBetween(page, from, to)) }]));
    } else if (mode === "levels") {
      const played = await web.playThrough(page, served.url);
      if (played.failed) throw new Error(played.failed);
      console.log(web.framesTable(played.stages));
    } else {
      throw new Error("usage: web.cjs first-frame|play|levels <site>");
    }
  } finally {
    await web.close(browser);
    served.server.close();
  }
}

main().catch((e) => {
  console.error(e.message);
  process.exit(1);
});
