/*
 * Builds an aimed plan for each segment of a route, then replays it many times with randomly
 * shifted key events to see how often the player survives. aimed_plans() and slip_survival() both
 * split the route with segment_starts(), so aimed[k] belongs to segment k and both must be given
 * the same route. Trials start from the moments stored in the route's trace, so a death in one
 * segment does not affect the start of the next. The random stream depends only on level, segment
 * and trial number, which makes results repeatable.
 */
#include "slip_trials.h"

#include <algorithm>

std::vector<std::uint32_t> segment_starts(const Trace& route) {
  std::vector<std::uint32_t> starts{0};
  // The checkpoint is stored during update u, so before[u + 1] is the first moment that has it:
  // stored {199, 479} gives starts 0, 200 and 480.
  for (const std::uint32_t u : route.stored) starts.push_back(u + 1);
  return starts;
}

// A jump aimed a little later lands a little later, and what follows it
// moves with it, but no press moves before the segment's start.
std::vector<std::vector<ReplayEvent>> aimed_plans(const TileSet& tiles, const std::vector<ReplayEvent>& events,
                                                  const Trace& route, const JumpJudge& judge,
                                                  std::uint32_t hold_through, std::vector<JumpFigures>& jumps,
                                                  std::vector<SteerWindow>* steering) {
  const std::vector<std::uint32_t> starts = segment_starts(route);
  std::vector<std::vector<ReplayEvent>> plans;
  for (std::size_t seg = 0; seg < starts.size(); ++seg) {
    const std::uint32_t end = seg + 1 < starts.size() ? starts[seg + 1] : route.updates;
    // Each segment starts again from the route's own events, so aiming done for one segment does
    // not carry into another's plan.
    std::vector<ReplayEvent> aimed = events;
    Trace trace = route;
    for (std::size_t k = 0; k < judge.presses().size(); ++k) {
      const std::uint32_t at = judge.presses()[k].at;
      // Presses are chosen by their time in the route, not by where aiming has moved them. One
      // shortly after the segment's end is aimed here and again in its own segment, whose later
      // result is what stays in jumps[k].
      if (at < starts[seg] || at >= end + SEGMENT_SLACK_UPDATES) continue;
      JumpJudge aiming(tiles, aimed, trace, &judge.planned_landings());
      aiming.not_before(starts[seg]);
      const JumpFigures f = aiming.measure(k, hold_through);
      jumps[k].aim_at = f.aim_at;
      jumps[k].aim_hold = f.aim_hold;
      if (f.aim_at == f.at && f.aim_hold == f.hold) continue;
      const Press& press = aiming.presses()[k];
      // press.down and press.up are indices into the list as it stands, so both events must be
      // changed before by_update() reorders it.
      aimed[press.down].update = f.aim_at;
      if (press.up < aimed.size()) aimed[press.up].update = f.aim_at + f.aim_hold;
      by_update(aimed);
      // The next press is measured against this trace, so it has to be replayed after each change
      // to the plan.
      trace = trace_plan(tiles, aimed, route.updates + JUMP_HORIZON_UPDATES);
    }
    const std::vector<SteerWindow> steered =
        aim_steering(tiles, aimed, starts[seg], end + SEGMENT_SLACK_UPDATES, route.updates + JUMP_HORIZON_UPDATES);
    for (const SteerWindow& s : steered) {
      if (steering != nullptr && s.at < end) steering->push_back(s);  // each once, in its own segment
    }
    plans.push_back(std::move(aimed));
  }
  return plans;
}

std::uint64_t mix(std::uint64_t x) {
  // Adding the constant first keeps a zero state from staying at zero; the arithmetic is meant to
  // wrap at 64 bits.
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

std::vector<ReplayEvent> slipped(const std::vector<ReplayEvent>& plan, std::uint32_t from, std::uint64_t seed,
                                 std::int64_t slip) {
  std::vector<ReplayEvent> out;
  std::map<KeyCode, std::int64_t> last;
  std::uint64_t state = seed;
  for (const ReplayEvent& e : plan) {
    if (e.update < from) continue;
    state = mix(state);
    // With slip 3 the remainder is 0 to 6, which gives a shift of -3 to 3. slip must not be
    // negative.
    const std::int64_t by = static_cast<std::int64_t>(state % static_cast<std::uint64_t>(2 * slip + 1)) - slip;
    std::int64_t u = std::max<std::int64_t>(from, static_cast<std::int64_t>(e.update) + by);
    // With from 100 and slip 3, a down at 101 and an up at 102 both drawn -3 are first clamped to
    // 100; the up then moves to 101, so the press still lasts one update.
    if (const auto it = last.find(e.key); it != last.end()) u = std::max(u, it->second + 1);
    last[e.key] = u;
    ReplayEvent moved = e;
    moved.update = static_cast<std::uint32_t>(u);
    out.push_back(moved);
  }
  // Only events of the same key keep their order, so different keys may have crossed and the list
  // needs sorting before play_from() searches it.
  by_update(out);
  return out;
}

namespace {

// The plan's last press at or before update `u`, as planned.
std::uint32_t press_before(const std::vector<ReplayEvent>& plan, std::uint32_t u) {
  // Stays 0 when no press comes before u, so such deaths are grouped under update 0.
  std::uint32_t at = 0;
  for (const ReplayEvent& e : plan) {
    if (e.key == KEY_SPACE && e.down && e.update <= u) at = e.update;
  }
  return at;
}

}  // namespace

Survival slip_survival(const TileSet& tiles, const std::vector<std::vector<ReplayEvent>>& aimed,
                       const std::vector<ReplayEvent>& route_events, const Trace& route, int level,
                       std::uint32_t trials, std::int64_t slip) {
  const std::vector<std::uint32_t> starts = segment_starts(route);
  // all[i] stays true only while trial i has survived each segment so far.
  std::vector<bool> all(trials, true);
  Survival s;
  s.segments = starts.size();
  for (std::size_t k = 0; k < starts.size(); ++k) {
    const std::uint32_t from = starts[k];
    const std::uint32_t end = k + 1 < starts.size() ? starts[k + 1] : route.updates;
    const Moment& start = route.before[from];
    const bool had = start.run.checkpoint_set;
    const CheckpointCell was = start.run.checkpoint;
    std::uint32_t ended_in = 0;
    const auto play = [&](const std::vector<ReplayEvent>& events) {
      // ended_in is shared by all plays of the segment, so it must be read before the next play
      // overwrites it.
      return play_from(
          tiles, start, from, events, end + SEGMENT_SLACK_UPDATES,
          [&](const LevelRun& run, std::uint32_t) { return run.checkpoint_set && (!had || !(run.checkpoint == was)); },
          nullptr, &ended_in);
    };
    // The aimed plan fits when it lives through the segment as a trial must:
    // a harmless hop aimed at the middle of its hold may carry the player
    // past a checkpoint the route stores, and that is no fault of the level.
    const bool aim_fits = play(aimed[k]) != Ending::Died;
    if (!aim_fits) ++s.on_fallback;
    const std::vector<ReplayEvent>& plan = aim_fits ? aimed[k] : route_events;
    std::uint32_t through = 0;
    for (std::uint32_t i = 0; i < trials; ++i) {
      // Level, segment and trial occupy separate bits as long as trials stays within 2^20, so no
      // two trials of a level start from the same mixed value.
      const std::uint64_t seed = mix((static_cast<std::uint64_t>(level) << 40) ^ (k << 20) ^ i);
      const Ending ending = play(slipped(plan, from, seed, slip));
      if (ending == Ending::Died) {
        all[i] = false;
        ++s.deaths_after[press_before(plan, ended_in)];
      } else {
        ++through;
        // A strayed trial has already been counted as through, because running out of time is not
        // a death.
        if (ending == Ending::Stopped) ++s.strayed;
      }
    }
    // trials must be above zero, or this divides zero by zero.
    const double share = static_cast<double>(through) / trials;
    s.starts.push_back(from);
    s.shares.push_back(share);
    s.as_route.push_back(!aim_fits);
    // The first segment is taken unconditionally, and on a tie the earlier one stays the worst.
    if (share < s.worst_segment || s.worst_index == 0) {
      s.worst_segment = share;
      s.worst_index = k + 1;
    }
  }
  // Usually lower than the worst share: if two segments each lose 30 different trials of 300, both
  // shares are 0.9 but the level's is 0.8.
  s.level = static_cast<double>(std::count(all.begin(), all.end(), true)) / trials;
  return s;
}
