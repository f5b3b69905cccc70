"use strict";
// The page's touch controls. Once a touch is seen, three buttons (run left,
// run right, jump) show beside the picture, and a tap on the picture is
// Enter (start, and go on through the intro). Each presses the game's own key
// for its command (keys.js, from the game's table of key bindings) as the
// keyboard would, so the game cannot tell them apart; several fingers hold
// several keys at once (run and jump together), and a finger slid from one
// button to another lets go of the first. A key or a game controller used
// hides the controls again, and the picture takes the whole window back.
// Where the buttons go: below the picture or beside it, whichever leaves the
// larger square (below when the screen is upright, beside when sideways, on
// a phone); never over it.
(function () {
  const KEYS = window.GLIMMERWELL_KEYS;
  if (!KEYS) return;  // the page says keys.js is missing
  const canvas = document.getElementById("canvas");
  const pad = document.getElementById("pad");
  const play = document.getElementById("play");

  // Sizes in CSS px. A button is at least 56 px across (touch targets want 48
  // px, about 9 mm, or more) and grows with the screen, a fifth of its
  // shorter side, up to 112 px; GAP is the space between buttons and around.
  const BUTTON_MIN = 56, BUTTON_MAX = 112, BUTTON_SHARE = 0.2, GAP = 16;
  // The KeyboardEvent.code and legacy keyCode of the keys the controls press,
  // as a keyboard sends them (SDL reads the keyCode).
  const DOM_KEYS = {
    "Enter": { code: "Enter", keyCode: 13 },
    " ": { code: "Space", keyCode: 32 },
    "ArrowLeft": { code: "ArrowLeft", keyCode: 37 },
    "ArrowRight": { code: "ArrowRight", keyCode: 39 },
  };
  const PICTURE = "confirm";  // what a tap on the picture does

  let shown = false;
  let held = {};               // command -> true while a finger holds it
  const fingers = new Map();   // touch identifier -> "pad", "picture" or "other"

  if (matchMedia("(pointer: coarse)").matches) play.textContent = "\u25B6 Tap to play";

  // ---- Keys, pressed as the keyboard presses them: the page's own key
  // handling and the game see the same events, only not trusted (which is
  // how the page tells them from a real key, below).
  function pressKey(command, down) {
    const binding = KEYS.find(function (k) { return k.command === command && !k.alt; });
    if (!binding) return;
    const dom = DOM_KEYS[binding.key];
    canvas.dispatchEvent(new KeyboardEvent(down ? "keydown" : "keyup", {
      key: binding.key, code: dom.code, keyCode: dom.keyCode, which: dom.keyCode,
      bubbles: true, cancelable: true,
    }));
  }
  function hold(now) {
    Object.keys(Object.assign({}, held, now)).forEach(function (command) {
      if (!!held[command] === !!now[command]) return;
      pressKey(command, !!now[command]);
      const button = pad.querySelector('[data-command="' + command + '"]');
      if (button) button.classList.toggle("held", !!now[command]);
    });
    held = now;
  }

  // ---- Fingers. A finger that lands on the buttons' side presses whichever
  // button it is over as it moves; one that lands on the picture holds Enter
  // until it lifts; any other (the play button) is left to the page.
  function commandsHeld(touches) {
    const now = {};
    for (let i = 0; i < touches.length; ++i) {
      const t = touches[i];
      const where = fingers.get(t.identifier);
      if (where === "picture") now[PICTURE] = true;
      if (where !== "pad") continue;
      const under = document.elementFromPoint(t.clientX, t.clientY);
      const button = under && under.closest("#pad button");
      if (button) now[button.dataset.command] = true;
    }
    return now;
  }
  function ours(target) { return target === canvas || pad.contains(target); }
  function onTouch(e) {
    if (e.type === "touchstart") {
      for (let i = 0; i < e.changedTouches.length; ++i) {
        const t = e.changedTouches[i];
        fingers.set(t.identifier, pad.contains(t.target) ? "pad" : t.target === canvas ? "picture" : "other");
      }
      if (!shown) show();
    }
    if (ours(e.target) && e.cancelable) e.preventDefault();  // no scrolling, zoom or mouse events
    hold(shown ? commandsHeld(e.touches) : {});
    if (e.type === "touchend" || e.type === "touchcancel") {
      for (let i = 0; i < e.changedTouches.length; ++i) fingers.delete(e.changedTouches[i].identifier);
      // A touch's end is what lets a page start its sound: the page's start
      // on the first touch came too early for that.
      const audio = window.Module && Module.SDL2 && Module.SDL2.audioContext;
      if (audio && audio.state === "suspended" && !document.hidden) audio.resume();
    }
  }
  ["touchstart", "touchmove", "touchend", "touchcancel"].forEach(function (type) {
    document.addEventListener(type, onTouch, { passive: false });
  });

  // ---- Showing and hiding. The canvas changes size with the layout: the
  // game's window follows it on a resize event, as on the browser's own.
  function show() {
    shown = true;
    document.body.classList.add("touch");
    layout(true);
    requestAnimationFrame(watchPads);
  }
  function hide() {
    if (!shown) return;
    shown = false;
    hold({});
    document.body.classList.remove("touch", "below", "beside");
    window.dispatchEvent(new Event("resize"));
  }
  window.addEventListener("keydown", function (e) { if (e.isTrusted) hide(); }, true);
  // A game controller's button or stick (the browser offers no event for
  // those, so the pads are looked at once a frame while the controls show).
  function watchPads() {
    if (!shown) return;
    const pads = navigator.getGamepads ? navigator.getGamepads() : [];
    for (let i = 0; i < pads.length; ++i) {
      const p = pads[i];
      if (!p) continue;
      if (p.buttons.some(function (b) { return b.pressed; }) ||
          p.axes.some(function (a) { return Math.abs(a) > 0.5; })) {
        hide();
        return;
      }
    }
    requestAnimationFrame(watchPads);
  }

  // ---- Layout: the buttons in a band below the picture, or in a column on
  // each side of it (run left and right on the left, jump on the right),
  // whichever leaves the larger square; the picture that square, at the top
  // when below, in the middle when beside.
  function layout(changed) {
    if (!shown) return;
    const width = window.innerWidth, height = window.innerHeight;
    const button = Math.round(Math.min(BUTTON_MAX, Math.max(BUTTON_MIN, BUTTON_SHARE * Math.min(width, height))));
    const band = button + 2 * GAP;
    const column = 2 * button + 3 * GAP;
    const below = Math.min(width, height - band);
    const beside = Math.min(height, width - 2 * column);
    const arrangement = below >= beside ? "below" : "beside";
    const side = Math.max(0, Math.floor(Math.max(below, beside)));
    const style = document.body.style;
    const size = [button + "px", GAP + "px", side + "px", column + "px"];
    const before = [style.getPropertyValue("--button"), style.getPropertyValue("--gap"),
                    style.getPropertyValue("--side"), style.getPropertyValue("--column")];
    style.setProperty("--button", size[0]);
    style.setProperty("--gap", size[1]);
    style.setProperty("--side", size[2]);
    style.setProperty("--column", size[3]);
    if (!document.body.classList.contains(arrangement)) {
      document.body.classList.remove("below", "beside");
      document.body.classList.add(arrangement);
      changed = true;
    }
    if (changed || size.some(function (s, i) { return s !== before[i]; })) {
      window.dispatchEvent(new Event("resize"));
    }
  }
  window.addEventListener("resize", function (e) { if (e.isTrusted) layout(false); });
})();
