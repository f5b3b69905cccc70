#include "platform/window_loop.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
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

// For the start-up benchmark (bench/cpu_title.sh) only: when the environment
// names a file in GLIMMERWELL_FIRST_FRAME_FILE, the wall-clock time of the first
// buffer swap is written there, in nanoseconds since the epoch. Nothing otherwise.
void note_first_frame() {
  const char* path = std::getenv("GLIMMERWELL_FIRST_FRAME_FILE");
  if (path == nullptr || *path == '\0') return;
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  if (std::FILE* file = std::fopen(path, "w")) {
    std::fprintf(file, "%lld%09ld\n", static_cast<long long>(ts.tv_sec), ts.tv_nsec);
    std::fclose(file);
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
  bool first_frame_shown = false;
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
        if (shown) {
          window.swap();
          if (!first_frame_shown) note_first_frame();
          first_frame_shown = true;
        }
        if (handlers.after_render) handlers.after_render(shown);
        break;
      }
      case LoopStep::Wait:
        sleep_until(action.wake_at);
        break;
    }
  }
}
