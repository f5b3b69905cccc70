// A page's loop, paced by the browser: it calls once a display frame
// (requestAnimationFrame), and each call runs the steps due when it begins, in the
// same order as the desktop's loop, then returns. The browser calls only
// when it can show a new frame, and not at all in a hidden tab, which pauses
// the game: back in view, the schedule's stall rule drops the time away.
// The schedule starts at the first call, with a quarter frame's lead
// (LoopSettings::lead), so that every call runs the same steps.
// The WebGL context can be lost (the GPU reset, too many pages): the loop
// claims the loss, so that the browser may give the context back, stops,
// and on its return has the window and the client make their GL objects anew.
// The loop's state is the client's own (LoopState); the browser holds the
// one pointer.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <exception>

#include "platform/window_loop.h"

namespace {

constexpr const char* CANVAS = "#canvas";

// A measuring page's counts (LoopState::measure): the first frame's time
// logged, each second's updates and frames logged, and the totals so far
// handed to the page after every call (Module.loopCounts), where its tests
// read them beside the frames the browser showed.
void count_step(LoopState& loop, LoopStep step, bool shown, LoopTime now) {
  if (step == LoopStep::Update) {
    ++loop.updates;
    ++loop.total_updates;
  }
  if (step != LoopStep::Render) return;
  ++loop.frames;
  if (shown) ++loop.total_shown;
  if (!loop.drawn) {
    loop.drawn = true;
    EM_ASM({ console.log("first frame " + performance.now().toFixed(1) + " ms"); });
  }
  if (now - loop.second_started >= std::chrono::seconds(1)) {
    std::printf("updates %d frames %d\n", loop.updates, loop.frames);
    loop.second_started = now;
    loop.updates = 0;
    loop.frames = 0;
  }
}

EM_JS(void, publish_loop_counts, (double updates, double frames), {
  Module.loopCounts = {updates : updates, frames : frames};
});

// Stops the loop with the message of a fatal error, for the page to show.
void stop_with(const std::exception& e) {
  std::fprintf(stderr, "%s\n", e.what());
  emscripten_cancel_main_loop();
}

// One call from the browser.
void browser_step(void* arg) {
  LoopClient& client = *static_cast<LoopClient*>(arg);
  LoopState& loop = client.loop_state();
  if (loop.graphics_lost) return;
  try {
    if (!loop.started) {
      loop.started = true;
      loop.schedule = LoopSchedule(monotonic_now(), loop.settings);
      loop.second_started = monotonic_now();
    }
    // A call runs the steps due when it began, and no more: the page shows
    // nothing until the call returns. Read afresh at each step, the clock
    // would make a call whose frames take longer than a frame slot (a slow
    // GPU, a busy machine) run steps for ever, and hang the page.
    const LoopTime now = monotonic_now();
    for (;;) {
      hand_over_keys(client);
      const LoopAction action = loop.schedule.next(now, !client.loop_window().hidden());
      if (action.step == LoopStep::Wait) break;
      const bool shown = run_step(client, action.step);
      if (loop.measure) count_step(loop, action.step, shown, now);
    }
    if (loop.measure) {
      publish_loop_counts(static_cast<double>(loop.total_updates),
                          static_cast<double>(loop.total_shown));
    }
  } catch (const std::exception& e) {
    stop_with(e);
  }
}

// Claimed (true: the browser's default, giving up on the context, is
// prevented), so that the context can come back. Until then nothing runs.
EM_BOOL on_context_lost(int, const void*, void* arg) {
  LoopClient& client = *static_cast<LoopClient*>(arg);
  client.loop_state().graphics_lost = true;
  try {
    client.on_graphics_lost();
    client.loop_window().drop_frame_output();
  } catch (const std::exception& e) {
    stop_with(e);
  }
  return EM_TRUE;
}

// Every GL object is gone: the window's and the client's are made anew. The
// time away is dropped by the schedule's stall rule, as after a hidden tab.
EM_BOOL on_context_restored(int, const void*, void* arg) {
  LoopClient& client = *static_cast<LoopClient*>(arg);
  try {
    client.loop_window().make_frame_output();
    client.on_graphics_restored();
    client.loop_state().graphics_lost = false;
  } catch (const std::exception& e) {
    stop_with(e);
  }
  return EM_TRUE;
}

}  // namespace

// Never returns: emscripten_set_main_loop_arg ends this call by unwinding the
// stack (no destructor runs), and the browser calls browser_step from then
// on. `client` is all it uses; main() made it on the heap.
void run_window_loop(LoopClient* client, const LoopSettings& settings) {
  LoopState& loop = client->loop_state();
  loop.settings = settings;
  loop.settings.lead = display_paced_lead(settings);
  loop.measure = EM_ASM_INT({ return Module.measure ? 1 : 0; }) != 0;
  emscripten_set_webglcontextlost_callback(CANVAS, client, EM_FALSE, on_context_lost);
  emscripten_set_webglcontextrestored_callback(CANVAS, client, EM_FALSE, on_context_restored);
  // 0 frames a second: called by requestAnimationFrame.
  emscripten_set_main_loop_arg(browser_step, client, 0, 1);
}
