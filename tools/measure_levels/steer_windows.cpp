#include "steer_windows.h"

#include <algorithm>

namespace {

// How far an event is moved, each way, at most.
constexpr std::int64_t STEER_SCAN_UPDATES = 60;
// A run key changed this many updates before the player leaves a floor (at
// the lip of a shaft, where the support test still finds the floor) steers
// the fall as well.
constexpr std::uint32_t LIP_UPDATES = 2;

std::uint32_t deaths_between(const Trace& trace, std::uint32_t from, std::uint32_t to) {
  const std::size_t last = trace.before.size() - 1;
  return trace.before[std::min<std::size_t>(to, last)].run.deaths - trace.before[std::min<std::size_t>(from, last)].run.deaths;
}

bool in_the_air(const Trace& trace, std::uint32_t u) {
  for (std::uint32_t d = 0; d <= LIP_UPDATES && u + d < trace.before.size(); ++d) {
    if (!standing(trace.before[u + d].run.player)) return true;
  }
  return false;
}

struct Event {
  std::uint32_t update;
  KeyCode key;
  bool down;
};

std::size_t index_of(const std::vector<ReplayEvent>& plan, const Event& e) {
  for (std::size_t i = 0; i < plan.size(); ++i) {
    if (plan[i].update == e.update && plan[i].key == e.key && plan[i].down == e.down) return i;
  }
  return plan.size();
}

// The updates the event at `i` may move to: after the same key's previous
// event and before its next one, and not before `from`.
void key_bounds(const std::vector<ReplayEvent>& plan, std::size_t i, std::uint32_t from, std::int64_t& lo,
                std::int64_t& hi) {
  lo = from;
  hi = INT64_MAX;
  for (std::size_t j = 0; j < plan.size(); ++j) {
    if (j == i || plan[j].key != plan[i].key) continue;
    if (j < i) lo = std::max<std::int64_t>(lo, plan[j].update + 1);
    if (j > i) {
      hi = plan[j].update - 1;
      break;
    }
  }
}

// Plays `plan` from the moment before update `start` until the player has
// stood SETTLE_UPDATES after the first landing at or after update `after`,
// or dies.
struct Fall {
  bool died = false;
  int floor = -1;
};
Fall fall_of(const TileSet& tiles, const FloorIndex& floors, const Trace& trace, const std::vector<ReplayEvent>& plan,
             std::uint32_t start, std::uint32_t after) {
  Fall f;
  std::uint32_t landed = 0;
  const Ending ending = play_from(tiles, trace.before[start], start, plan, after + JUMP_HORIZON_UPDATES,
                                  [&](const LevelRun& run, std::uint32_t u) {
                                    if (u < after) return false;
                                    if (landed == 0 && standing(run.player)) {
                                      landed = u;
                                      f.floor = floors.under(run.player.position);
                                    }
                                    return landed != 0 && u >= landed + SETTLE_UPDATES;
                                  });
  f.died = ending == Ending::Died;
  return f;
}

}  // namespace

std::vector<SteerWindow> aim_steering(const TileSet& tiles, std::vector<ReplayEvent>& plan, std::uint32_t from,
                                      std::uint32_t to, std::uint32_t horizon) {
  const FloorIndex floors(tiles);
  Trace trace = trace_plan(tiles, plan, horizon);
  std::vector<Event> in_air;
  for (const ReplayEvent& e : plan) {
    if (e.key == KEY_SPACE || e.update < from || e.update >= to || e.update >= trace.before.size()) continue;
    if (in_the_air(trace, e.update)) in_air.push_back({e.update, e.key, e.down});
  }
  std::vector<SteerWindow> windows;
  for (const Event& e : in_air) {
    const std::size_t i = index_of(plan, e);
    if (i == plan.size() || e.update >= trace.before.size()) continue;
    const Fall planned = fall_of(tiles, floors, trace, plan, e.update, e.update);
    if (planned.died) continue;
    std::int64_t lo = 0, hi = 0;
    key_bounds(plan, i, from, lo, hi);
    lo = std::max<std::int64_t>(lo, static_cast<std::int64_t>(e.update) - STEER_SCAN_UPDATES);
    hi = std::min<std::int64_t>(hi, static_cast<std::int64_t>(e.update) + STEER_SCAN_UPDATES);
    const auto lands = [&](std::int64_t u, bool& died) {
      std::vector<ReplayEvent> moved = plan;
      moved[i].update = static_cast<std::uint32_t>(u);
      by_update(moved);
      const std::uint32_t start = std::min(static_cast<std::uint32_t>(u), e.update);
      const Fall f = fall_of(tiles, floors, trace, moved, start, std::max(static_cast<std::uint32_t>(u), e.update));
      died = f.died;
      return !f.died && f.floor == planned.floor;
    };
    SteerWindow s{e.update, e.key, e.down, Window{0, 0}, e.update};
    bool died = false;
    while (e.update + s.window.lo - 1 >= lo && lands(e.update + s.window.lo - 1, died)) --s.window.lo;
    s.window.death_below = died && e.update + s.window.lo - 1 >= lo;
    died = false;
    while (e.update + s.window.hi + 1 <= hi && lands(e.update + s.window.hi + 1, died)) ++s.window.hi;
    s.window.death_above = died && e.update + s.window.hi + 1 <= hi;
    s.aim = static_cast<std::uint32_t>(e.update + (s.window.lo + s.window.hi) / 2);
    if (s.aim == e.update) {
      windows.push_back(s);
      continue;
    }
    // Steered at the middle, the fall comes down where the plan's does; what
    // follows must still live through the rest of the stretch, or the
    // event keeps the plan's update.
    std::vector<ReplayEvent> steered = plan;
    steered[i].update = s.aim;
    by_update(steered);
    Trace moved = trace_plan(tiles, steered, horizon);
    if (deaths_between(moved, from, to) > deaths_between(trace, from, to)) {
      s.aim = e.update;
      windows.push_back(s);
      continue;
    }
    windows.push_back(s);
    plan = std::move(steered);
    trace = std::move(moved);
  }
  return windows;
}
