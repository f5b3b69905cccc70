#include "core/event_loop.h"

#include <algorithm>

namespace {

constexpr std::int64_t NANOS_PER_SECOND = 1'000'000'000;

}  // namespace

LoopSchedule::LoopSchedule(LoopTime start, LoopSettings settings) : settings_(settings) {
  restart(start);
}

// Grid times are computed from their index, never summed, so no rounding error
// accumulates: exactly updates_per_second updates fall in every second.
LoopTime LoopSchedule::update_time(std::int64_t n) const {
  return origin_ + LoopTime(n * NANOS_PER_SECOND / settings_.updates_per_second);
}

LoopTime LoopSchedule::frame_time(std::int64_t k) const {
  return origin_ + LoopTime(k * NANOS_PER_SECOND / settings_.max_frames_per_second);
}

void LoopSchedule::restart(LoopTime now) {
  origin_ = now;
  next_update_ = 0;
  next_frame_ = 0;
}

LoopAction LoopSchedule::next(LoopTime now, bool can_render) {
  const LoopTime ahead = now + settings_.lead;  // what is due by then runs now
  const LoopTime update_due = update_time(next_update_);
  if (ahead >= update_due) {
    // More than the threshold behind: later than the grid time that many updates on.
    if (now > update_time(next_update_ + settings_.reset_threshold_updates)) restart(now);
    ++next_update_;
    return {LoopStep::Update, now};
  }

  if (can_render && ahead >= frame_time(next_frame_)) {
    // Take the slot that contains `ahead`; the next frame may come in the slot after it.
    const std::int64_t slot =
        (ahead - origin_).count() * settings_.max_frames_per_second / NANOS_PER_SECOND;
    next_frame_ = std::max(next_frame_, slot) + 1;
    return {LoopStep::Render, now};
  }

  LoopTime wake_at = update_due;
  if (can_render) wake_at = std::min(wake_at, frame_time(next_frame_));
  return {LoopStep::Wait, wake_at - settings_.lead};
}
