// The real event loop: drives LoopSchedule with the monotonic clock and the
// window's events, handing each step to the game's side of the loop (a
// LoopClient, the App). Keyboard events are handed over in the order they
// happened, before the next step. It knows nothing of the game.
// One driver per platform, picked by CMake:
//   window_loop_desktop.cpp  sleeps to absolute deadlines between steps, so it
//                            never spins a core; returns when the window should close.
//   window_loop_browser.cpp  a page cannot sleep: the browser calls the loop
//                            once a display frame, and run_window_loop never returns.
#pragma once

#include "core/event_loop.h"
#include "platform/window.h"

// What the loop keeps from one step to the next. It lives in the client, so
// that the loop holds nothing but the one pointer it is given.
struct LoopState {
  LoopSchedule schedule{LoopTime{0}};
  // A page's loop: its settings (the schedule starts at the browser's first
  // call), whether it has, and whether the WebGL context is lost (nothing runs).
  LoopSettings settings;
  bool started = false;
  bool graphics_lost = false;
  // A page that measures (its Module.measure) logs the time of the first
  // frame since the page's start and, every second, the updates and frames
  // run; it hands the page the updates run and the frames drawn so far.
  bool measure = false;
  bool drawn = false;
  LoopTime second_started{0};
  int updates = 0;
  int frames = 0;
  long total_updates = 0;
  long total_shown = 0;
};

// The game's side of the loop: the window it runs on, the loop's state, and
// what each step does. One object made for the whole run (main() makes it on
// the heap): the loop keeps only a pointer to it, and in a page uses it
// until the page is closed.
class LoopClient {
 public:
  virtual Window& loop_window() = 0;
  virtual LoopState& loop_state() = 0;
  virtual void on_key(const KeyEvent& event) = 0;
  virtual void on_update(double dt) = 0;
  // Draws one frame and returns true, or returns false when the window already
  // shows it (never when `damaged`); the loop swaps the buffers after a drawn frame.
  virtual bool on_render(PixelSize drawable, PixelSize window, bool damaged) = 0;
  // After each render event (and its swap, when `shown`).
  virtual void after_render(bool shown) = 0;
  // A page's WebGL context is lost: every GL object is gone, and drawing is
  // pointless until it comes back (on_graphics_restored), when the client
  // makes its own anew. Neither ever comes on the desktop.
  virtual void on_graphics_lost() = 0;
  virtual void on_graphics_restored() = 0;

 protected:
  ~LoopClient() = default;
};

// Runs `client` on its window until the window should close (the desktop);
// in a page, hands it to the browser and never returns.
void run_window_loop(LoopClient* client, const LoopSettings& settings = {});

// CLOCK_MONOTONIC now.
LoopTime monotonic_now();

// Shared by the drivers: hands every pending key event to the client.
void hand_over_keys(LoopClient& client);
// Runs one Update or Render step (Wait is the driver's own); true when it
// drew a frame and swapped it to the screen.
bool run_step(LoopClient& client, LoopStep step);
