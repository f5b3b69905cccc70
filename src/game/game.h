// The game as it plays: the current phase and the screen fade. Its update
// runs the phase, switches phases when asked and steps the fade; its render
// draws the phase and the fade over it. It needs no window and no GL: App
// drives it with the OpenGL canvas, tests with a RecordingCanvas.
#pragma once

#include <cstdint>
#include <memory>

#include "core/gamepad_keys.h"
#include "core/keys.h"
#include "drawing/canvas.h"
#include "drawing/geometry.h"
#include "game/fade.h"
#include "game/phase.h"

class GlyphCache;

// Every frame starts from the grey every phase-exit fade ends on.
inline constexpr Colour CLEAR_COLOUR = FADE_GREY;

struct Game {
  std::unique_ptr<Phase> phase;  // never null
  ScreenFade fade;               // transparent and inactive at first
  std::uint64_t switches = 0;    // phase switches so far

  // Starts with a new title phase, not yet entered.
  Game();

  // Runs `enter` of the current phase: at start-up, for the first phase.
  void enter(KeyMap& keys, Canvas& canvas);
  // One fixed step: the phase's update, a switch if it asked for one (the old
  // phase is destroyed before the new one enters, loading through `canvas`),
  // then one step of the fade, switch or not.
  void update(float dt, KeyMap& keys, Canvas& canvas);
  // Clears to CLEAR_COLOUR, draws the phase, then the fade over the whole view.
  void render(Canvas& canvas, GlyphCache* glyphs) const;
  // What a controller's south button and Start stand for in the current phase:
  // Enter on the title and in the intro, which wait for it; Space elsewhere.
  PadMode pad_mode() const;
};

