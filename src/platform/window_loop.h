// The real event loop: drives LoopSchedule with the monotonic clock and the
// window's events. Between steps it sleeps to an absolute deadline, so it
// never spins a core. Keyboard events are handed over in the order they
// happened, before the next step. Returns when the window should close.
// Called by App::run; it knows nothing of the game.
#pragma once

#include <functional>

#include "core/event_loop.h"
#include "platform/window.h"

struct LoopHandlers {
  std::function<void(const KeyEvent& event)> on_key;
  std::function<void(double dt)> on_update;
  // Draws one frame and returns true, or returns false when the window already
  // shows it (never when `damaged`); the loop swaps the buffers after a drawn frame.
  std::function<bool(PixelSize drawable, PixelSize window, bool damaged)> on_render;
  // Optional: after each render event (and its swap, when `shown`).
  std::function<void(bool shown)> after_render;
};

void run_window_loop(Window& window, const LoopSettings& settings, const LoopHandlers& handlers);

// CLOCK_MONOTONIC now.
LoopTime monotonic_now();
