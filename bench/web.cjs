// The browser version measured in Debian's Chromium under Xvfb (llvmpipe),
// from the game's own counters, which a measuring page (index.html?measure)
// logs to the console:
//   node bench/web.cjs first-frame <out/web>   page load to the title's first frame, files cached
//   node bench/web.cjs play <out/web>          updates and frames a second, running in level 1,
//                                              beside the frames shown a second
//   node bench/web.cjs levels <replay site>    frames shown a second and the longest gap per
//                                              stage, the whole game played by its replays,
//                                              beside the game's updates and frames drawn
//   node bench/web.cjs play-phone <out/web>    the same on a phone held upright (390 x 844 CSS px,
//                                              3 device px each), played by touch
// bench/web.sh sets up Xvfb and puppeteer-core and runs these.
"use strict";
const path = require("node:path");
const fs = require("node:fs");
const os = require("node:os");
const { execFileSync } = require("node:child_process");
const web = require("../tests/web/support.cjs");
const phone = require("../tests/web/phone.cjs");

const RUNS = 7;           // page loads timed, after one that fills the cache
const RUN_SECONDS = 10;   // running in level 1
// A phone held upright: its CSS size and its device pixels to each CSS px.
const PHONE = { width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 3 };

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
    } else if (mode === "play" || mode === "play-phone") {
      const shots = fs.mkdtempSync(path.join(os.tmpdir(), "glimmerwell-bench-"));
      const shot = () => web.screenshot(page, path.join(shots, "shot.png"));
      const counts = [];
      page.on("console", (m) => {
        const match = /^updates (\d+) frames (\d+)$/.exec(m.text());
        if (match && counts.running) counts.push([Number(match[1]), Number(match[2])]);
      });
      if (mode === "play-phone") await page.setViewport(PHONE);
      await web.watchFrames(page);
      await page.goto(url);
      await web.countLoopRuns(page);
      let run;
      if (mode === "play") {
        const failure = await web.playIntro(page, shot);
        if (failure) throw new Error(failure);
        run = { down: () => page.keyboard.down("ArrowRight"), up: () => page.keyboard.up("ArrowRight") };
      } else {
        // By touch: a tap on the play button shows the controls, taps on the
        // picture go through the title and the intro, run right is held.
        const fingers = new phone.Fingers(page);
        await page.waitForSelector("#play:not([hidden])");
        await fingers.tap(phone.centre(await page.$eval("#play", (e) => {
          const r = e.getBoundingClientRect();
          return { x: r.left, y: r.top, w: r.width, h: r.height };
        })));
        await page.waitForFunction(() => document.body.classList.contains("touch"));
        const layout = await phone.layoutOf(page);
        const shotCss = async () => {
          // Screenshots in CSS px, as the picture's places are.
          await page.screenshot({ path: path.join(shots, "shot.png"), type: "png" });
          execFileSync("/usr/bin/convert", [path.join(shots, "shot.png"), "-sample",
                                            `${PHONE.width}x${PHONE.height}!`, path.join(shots, "css.png")]);
          return web.readPicture(path.join(shots, "css.png"));
        };
        const failure = await phone.playIntroByTouch(fingers, shotCss, layout.canvas, 60);
        if (failure) throw new Error(failure);
        console.log(`picture ${layout.drawing.w} x ${layout.drawing.h} device px`);
        run = { down: () => fingers.put(0, phone.buttonAt(layout, "run-right")), up: () => fingers.lift(0) };
      }
      await new Promise((r) => setTimeout(r, 3000));  // level 1 fades in
      await run.down();
      await new Promise((r) => setTimeout(r, 1000));  // the first second counted starts running
      counts.running = true;
      const from = await page.evaluate(() => performance.now());
      await new Promise((r) => setTimeout(r, RUN_SECONDS * 1000));
      const to = await page.evaluate(() => performance.now());
      counts.running = false;
      await run.up();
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
      throw new Error("usage: web.cjs first-frame|play|play-phone|levels <site>");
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
