// Runs one phase on its own the way the application does: the phase's update,
// then the fade, then key ageing. Enough for the schedule tests of one phase.
#pragma once

#include "core/keys.h"
#include "game/fade.h"
#include "game/phase.h"
#include "recording_canvas.h"

inline constexpr float TEST_DT = 1.0f / 120.0f;

template <typename P>
struct PhaseDriver {
  P phase;
  KeyMap keys;
  ScreenFade fade;
  RecordingCanvas canvas;
  int updates = 0;

  explicit PhaseDriver(ScreenFade initial = {}) : fade(initial) {
    phase.enter(keys, fade, canvas);
    prepare();
  }

  // Makes what the phase's next render draws, as Game does after enter and each update.
  void prepare() {
    if constexpr (requires { phase.prepare(canvas); }) phase.prepare(canvas);
  }
  // One update; returns the phase asked for, if any.
  PhaseSwitch step() {
    ++updates;
    PhaseSwitch next = phase.update(TEST_DT, keys, fade);
    prepare();
    advance_fade(fade, TEST_DT);
    age_keys(keys);
    return next;
  }
  // Steps until `done` holds or `limit` updates have run; returns the updates taken.
  template <typename Done>
  int run_until(Done done, int limit = 100000) {
    int n = 0;
    while (!done(phase) && n < limit) {
      step();
      ++n;
    }
    return n;
  }
  void press(KeyCode key) { handle_key(keys, key, true); }
  void release(KeyCode key) { handle_key(keys, key, false); }
};
