// What the two drivers of the loop share (window_loop_desktop.cpp,
// window_loop_browser.cpp).
#include "platform/window_loop.h"

#include <ctime>

namespace {
constexpr long NANOS_PER_SECOND = 1'000'000'000;
}  // namespace

LoopTime monotonic_now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // Widened before multiplying: in a 32-bit long, 3 seconds would already overflow, as
  // 3,000,000,000 exceeds 2,147,483,647.
  return LoopTime(static_cast<long long>(ts.tv_sec) * NANOS_PER_SECOND + ts.tv_nsec);
}

void hand_over_keys(LoopClient& client) {
  // Polling also handles close requests and fullscreen keys, so should_close() is current only
  // after this drain.
  KeyEvent event;
  while (client.loop_window().poll_key_event(event)) client.on_key(event);
}

bool run_step(LoopClient& client, LoopStep step) {
  Window& window = client.loop_window();
  switch (step) {
    case LoopStep::Update:
      client.on_update(client.loop_state().schedule.update_dt());
      return false;
    case LoopStep::Render: {
      // take_damage() reports damage once, so the client must draw in this very call when it is
      // true.
      const bool shown =
          client.on_render(window.drawable_size(), window.window_size(), window.take_damage());
      if (shown) window.swap();
      client.after_render(shown);
      return shown;
    }
    case LoopStep::Wait:
      break;
  }
  return false;
}
