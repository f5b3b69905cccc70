// The event loop's schedule: when the next fixed update is due, when a frame
// may be drawn, and how long to sleep otherwise. Pure logic on an injected
// clock: it never reads the time itself and never waits; the platform driver
// (platform/window_loop) asks it what to do next and sleeps until told.
#pragma once

#include <chrono>
#include <cstdint>

// Monotonic time since an arbitrary origin.
using LoopTime = std::chrono::nanoseconds;

struct LoopSettings {
  std::int64_t updates_per_second = 120;  // each update advances the game by 1 / this
  std::int64_t max_frames_per_second = 60;
  std::int64_t reset_threshold_updates = 2;  // updates behind real time before the clock restarts
  // How long before its time on the grid a step may run. A driver that is
  // called at the display's pace (a page, by requestAnimationFrame) starts
  // the grids at one of its calls: the calls then fall on the grids' lines and
  // jitter around them by a millisecond or two, which would run one update in
  // one call and three in the next, or draw no frame in a call. A quarter of a
  // frame's lead puts every call a quarter frame from both grids' lines.
  LoopTime lead{0};
};

// The lead for a driver called once a display frame: a quarter of a frame.
inline LoopTime display_paced_lead(const LoopSettings& settings) {
  return LoopTime(1'000'000'000 / settings.max_frames_per_second / 4);
}

enum class LoopStep : std::uint8_t {
  Update,  // run one fixed update now
  Render,  // draw one frame now
  Wait,    // nothing is due: sleep until `wake_at`
};

struct LoopAction {
  LoopStep step = LoopStep::Wait;
  LoopTime wake_at{0};  // for Wait: the next time something is due
};

// Updates fall on a fixed grid: update n is due at origin + n / updates_per_second.
// Frames fall on their own grid from the same origin, one per frame slot, and
// never more than one in a slot: a late frame takes its slot, a slot missed
// entirely is skipped, so there are never more frames than slots. With the
// default rates every frame slot starts together with an update, and the
// update runs first. If the next update is more than reset_threshold_updates
// periods late, the missed updates are dropped and both grids restart from now.
// With a lead (LoopSettings::lead) steps are due that much before their grid
// time; the grids themselves, and when they restart, do not move.
class LoopSchedule {
 public:
  explicit LoopSchedule(LoopTime start, LoopSettings settings = {});

  // What to do at `now`. `can_render` is false while the window has zero size:
  // frames are then skipped but updates go on.
  LoopAction next(LoopTime now, bool can_render);

  // The fixed time step of every update, in seconds.
  double update_dt() const { return 1.0 / static_cast<double>(settings_.updates_per_second); }

  const LoopSettings& settings() const { return settings_; }

 private:
  LoopTime update_time(std::int64_t n) const;
  LoopTime frame_time(std::int64_t k) const;
  void restart(LoopTime now);

  LoopSettings settings_;
  LoopTime origin_{0};         // where both grids start
  std::int64_t next_update_ = 0;  // index of the next update on the grid
  std::int64_t next_frame_ = 0;   // index of the next frame slot that may be drawn
};
