#include "platform/window_loop.h"

#include <cerrno>
#include <ctime>

namespace {

constexpr long NANOS_PER_SECOND = 1'000'000'000;

// Sleeps until `deadline` on CLOCK_MONOTONIC. An absolute deadline does not
// drift however late the thread was woken or how often a signal interrupted it.
void sleep_until(LoopTime deadline) {
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(deadline.count() / NANOS_PER_SECOND);
  ts.tv_nsec = static_cast<long>(deadline.count() % NANOS_PER_SECOND);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
  }
}

}  // namespace

LoopTime monotonic_now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return LoopTime(static_cast<long long>(ts.tv_sec) * NANOS_PER_SECOND + ts.tv_nsec);
}

void run_window_loop(Window& window, const LoopSettings& settings, const LoopHandlers& handlers) {
  LoopSchedule schedule(monotonic_now(), settings);
  for (;;) {
    KeyEvent event;
    while (window.poll_key_event(event)) handlers.on_key(event);
    if (window.should_close()) return;

    const LoopAction action = schedule.next(monotonic_now(), !window.hidden());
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
        sleep_until(action.wake_at);
        break;
    }
  }
}
