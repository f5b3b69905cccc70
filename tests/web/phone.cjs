// Shared by the phone's browser tests and benchmark: fingers on Chromium's
// emulated touch screen, where the page put its picture and buttons, what the
// picture shows (read from screenshots at any picture size), and the way from
// the title to level 1 by taps alone.
"use strict";
const web = require("./support.cjs");

const ORANGE = [255, 158, 15];
const GROUND = [60, 160, 208];

// Fingers on the emulated touch screen, any number at once: each event names
// the one finger that lands, moves or lifts, by its id (as puppeteer's own
// touch handles do).
class Fingers {
  constructor(page) {
    this.page = page;
    this.down = new Map();
  }
  async send(type, point) {
    if (!this.cdp) this.cdp = await this.page.createCDPSession();
    await this.cdp.send("Input.dispatchTouchEvent", { type, touchPoints: [point] });
  }
  async put(id, at) {
    const start = !this.down.has(id);
    const point = { x: at.x, y: at.y, id };
    this.down.set(id, point);
    await this.send(start ? "touchStart" : "touchMove", point);
  }
  async lift(id) {
    const point = this.down.get(id);
    this.down.delete(id);
    await this.send("touchEnd", point);
  }
  // A tap held until the game's loop has run a few times with it down, so
  // that an update has seen it however slowly the machine runs the page.
  async tap(at) {
    const id = 99;
    const counted = await this.page.evaluate(() => (window.__loop ? window.__loop.runs : -1));
    await this.put(id, at);
    await new Promise((r) => setTimeout(r, 100));
    if (counted >= 0) await this.page.waitForFunction((from) => window.__loop.runs >= from + 3, {}, counted);
    await this.lift(id);
  }
}

// Where things are on the page, in CSS px.
async function layoutOf(page) {
  return page.evaluate(() => {
    const box = (e) => { const r = e.getBoundingClientRect(); return { x: r.left, y: r.top, w: r.width, h: r.height }; };
    const canvas = document.getElementById("canvas");
    return {
      width: innerWidth,
      height: innerHeight,
      touch: document.body.classList.contains("touch"),
      canvas: box(canvas),
      drawing: { w: canvas.width, h: canvas.height },
      buttons: [...document.querySelectorAll("#pad button")].map((b) => ({ command: b.dataset.command, ...box(b) })),
    };
  });
}
const centre = (r) => ({ x: Math.round(r.x + r.w / 2), y: Math.round(r.y + r.h / 2) });
const buttonAt = (layout, command) => centre(layout.buttons.find((b) => b.command === command));

// What shows in the picture, read from a screenshot: the places below are
// those of the 800 px picture (browser_test.cjs), scaled to the picture's size.
function inPicture(canvas, x, y, w = 0, h = 0) {
  const s = canvas.w / 800;
  return { x: Math.round(canvas.x + x * s), y: Math.round(canvas.y + y * s),
           w: Math.max(1, Math.round(w * s)), h: Math.max(1, Math.round(h * s)) };
}
function anyPixel(picture, r, test) {
  for (let y = r.y; y < r.y + r.h; ++y) {
    for (let x = r.x; x < r.x + r.w; ++x) if (test(web.pixel(picture, x, y))) return true;
  }
  return false;
}
const whiteish = (p) => p[0] >= 235 && p[1] >= 235 && p[2] >= 235;
const near = (rgb) => (p) => Math.abs(p[0] - rgb[0]) <= 3 && Math.abs(p[1] - rgb[1]) <= 3 && Math.abs(p[2] - rgb[2]) <= 3;
const titleShown = (p, c) => anyPixel(p, inPicture(c, 200, 475, 400, 60), whiteish);
const lineShown = (p, c) => anyPixel(p, inPicture(c, 100, 375, 600, 30), whiteish);
const levelShown = (p, c) => anyPixel(p, inPicture(c, 392, 0, 16, 400), near(ORANGE)) &&
                             anyPixel(p, inPicture(c, 392, 0, 16, 400), near(GROUND));
// From the title to level 1 by taps on the picture, as a player on a phone
// goes: a tap on the title, then one whenever an intro line shows. Returns
// null, or what did not happen.
async function playIntroByTouch(fingers, shot, canvas, seconds) {
  const picture = centre(canvas);
  if (!(await web.poll(seconds, async () => titleShown(await shot(), canvas)))) return "the title does not show";
  await fingers.tap(picture);
  if (!(await web.poll(seconds, async () => lineShown(await shot(), canvas)))) return "the intro does not start";
  const reached = await web.poll(seconds, async () => {
    const p = await shot();
    if (levelShown(p, canvas)) return true;
    if (lineShown(p, canvas)) await fingers.tap(picture);
    return false;
  });
  return reached ? null : "level 1 does not show after the intro";
}

module.exports = {
  ORANGE, GROUND, Fingers, layoutOf, centre, buttonAt, inPicture, near, titleShown, lineShown, levelShown,
  playIntroByTouch,
};
