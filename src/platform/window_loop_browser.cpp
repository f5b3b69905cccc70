// A page's loop. A page cannot sleep: each call from the browser runs the
// steps that are due, in the same order as the desktop's loop, and asks the
// browser to call again when the schedule's next step is due. The loop's
// state is the client's own (LoopState); the browser holds the one pointer.
#include <emscripten.h>

#include <cmath>
#include <cstdio>
#include <exception>

#include "platform/window_loop.h"

namespace {

// A measuring page's counts (LoopState::measure).
void count_step(LoopState& loop, LoopStep step, LoopTime now) {
  if (step == LoopStep::Update) ++loop.updates;
  if (step != LoopStep::Render) return;
  ++loop.frames;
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

// One call from the browser. A fatal error stops the loop with its message.
void browser_step(void* arg) {
  LoopClient& client = *static_cast<LoopClient*>(arg);
  LoopState& loop = client.loop_state();
  try {
    for (;;) {
      hand_over_keys(client);
      const LoopTime now = monotonic_now();
      const LoopAction action = loop.schedule.next(now, !client.loop_window().hidden());
      if (action.step == LoopStep::Wait) {
        const double ms = std::ceil(static_cast<double>((action.wake_at - now).count()) / 1e6);
        emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, static_cast<int>(ms));
        return;
      }
      run_step(client, action.step);
      if (loop.measure) count_step(loop, action.step, now);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    emscripten_cancel_main_loop();
  }
}

}  // namespace

// Never returns: emscripten_set_main_loop_arg ends this call by unwinding the
// stack (no destructor runs), and the browser calls browser_step from then
// on. `client` is all it uses; main() made it on the heap.
void run_window_loop(LoopClient* client, const LoopSettings& settings) {
  LoopState& loop = client->loop_state();
  loop.schedule = LoopSchedule(monotonic_now(), settings);
  loop.measure = EM_ASM_INT({ return Module.measure ? 1 : 0; }) != 0;
  loop.second_started = monotonic_now();
  emscripten_set_main_loop_arg(browser_step, client, 1000, 1);
}
