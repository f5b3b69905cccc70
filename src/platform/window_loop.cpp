#include "platform/window_loop.h"

#include <cerrno>
#include <ctime>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cmath>
#include <cstdio>
#include <exception>
#endif

namespace {

constexpr long NANOS_PER_SECOND = 1'000'000'000;

#ifndef __EMSCRIPTEN__
// Sleeps until `deadline` on CLOCK_MONOTONIC. An absolute deadline does not
// drift however late the thread was woken or how often a signal interrupted it.
void sleep_until(LoopTime deadline) {
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(deadline.count() / NANOS_PER_SECOND);
  ts.tv_nsec = static_cast<long>(deadline.count() % NANOS_PER_SECOND);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
  }
}

#endif

}  // namespace

LoopTime monotonic_now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return LoopTime(static_cast<long long>(ts.tv_sec) * NANOS_PER_SECOND + ts.tv_nsec);
}

namespace {

// One step of the loop: Wait is left to the caller.
void run_step(const LoopAction& action, const LoopSchedule& schedule, Window& window,
              const LoopHandlers& handlers) {
  switch (action.step) {
    case LoopStep::Update:
      handlers.on_update(schedule.update_dt());
      break;
    case LoopStep::Render: {
      const bool shown =
          handlers.on_render(window.drawable_size(), window.window_size(), window.take_damage());
      if (shown) window.swap();
      if (handlers.after_render) handlers.after_render(shown);
      break;
    }
    case LoopStep::Wait:
      break;
  }
}

}  // namespace

#ifndef __EMSCRIPTEN__
void run_window_loop(Window& window, const LoopSettings& settings, const LoopHandlers& handlers) {
  LoopSchedule schedule(monotonic_now(), settings);
  for (;;) {
    KeyEvent event;
    while (window.poll_key_event(event)) handlers.on_key(event);
    if (window.should_close()) return;

    const LoopAction action = schedule.next(monotonic_now(), !window.hidden());
    if (action.step == LoopStep::Wait) {
      sleep_until(action.wake_at);
    } else {
      run_step(action, schedule, window, handlers);
    }
  }
}
#else
namespace {

struct BrowserLoop {
  Window& window;
  LoopHandlers handlers;  // a copy: the caller's frame does not survive the exception below
  LoopSchedule schedule;
  // A measuring page (Module.measure) has the loop log the time of the first
  // frame since the page's start and, every second, the updates and frames it ran.
  bool measure = false;
  bool drawn = false;
  LoopTime second_started{0};
  int updates = 0;
  int frames = 0;
};

void count_step(BrowserLoop& loop, LoopStep step, LoopTime now) {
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

// A page cannot sleep: each call runs the steps that are due, in the same
// order as the desktop's loop, and asks the browser to call again when the
// schedule's next step is due. A fatal error stops the loop with its message.
void browser_step(void* arg) {
  auto& loop = *static_cast<BrowserLoop*>(arg);
  try {
    for (;;) {
      KeyEvent event;
      while (loop.window.poll_key_event(event)) loop.handlers.on_key(event);
      const LoopTime now = monotonic_now();
      const LoopAction action = loop.schedule.next(now, !loop.window.hidden());
      if (action.step == LoopStep::Wait) {
        const double ms = std::ceil(static_cast<double>((action.wake_at - now).count()) / 1e6);
        emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, static_cast<int>(ms));
        return;
      }
      run_step(action, loop.schedule, loop.window, loop.handlers);
      if (loop.measure) count_step(loop, action.step, now);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    emscripten_cancel_main_loop();
  }
}

}  // namespace

// Never returns: emscripten_set_main_loop_arg ends it with an exception, and
// the browser runs the loop from then on. Whatever the loop uses must outlive
// this call's frame and its caller's: the window lives in main().
void run_window_loop(Window& window, const LoopSettings& settings, const LoopHandlers& handlers) {
  static BrowserLoop loop{window, handlers, LoopSchedule(monotonic_now(), settings)};
  loop.measure = EM_ASM_INT({ return Module.measure ? 1 : 0; }) != 0;
  loop.second_started = monotonic_now();
  emscripten_set_main_loop_arg(browser_step, &loop, 1000, 1);
}
#endif
