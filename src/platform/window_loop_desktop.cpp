// The desktop's loop: runs the steps that are due and sleeps until the next.
#include <cerrno>
#include <ctime>

#include "platform/window_loop.h"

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

void run_window_loop(LoopClient* client, const LoopSettings& settings) {
  Window& window = client->loop_window();
  LoopSchedule& schedule = client->loop_state().schedule;
  schedule = LoopSchedule(monotonic_now(), settings);
  for (;;) {
    hand_over_keys(*client);
    if (window.should_close()) return;

    const LoopAction action = schedule.next(monotonic_now(), !window.hidden());
    if (action.step == LoopStep::Wait) {
      sleep_until(action.wake_at);
    } else {
      run_step(*client, action.step);
    }
  }
}
