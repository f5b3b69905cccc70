// Slipped trials: a player who aims every press and release of a level at
// the middle of its windows (see jump_windows.h), segment by segment from
// where the route enters each, and then misses every key event by a whole
// number of updates drawn evenly from -slip to +slip (a fixed, seeded
// stream). Gives the share of trials that live through each segment and
// through the whole level. Used by measure_levels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "jump_windows.h"
#include "plan_play.h"
#include "steer_windows.h"

inline constexpr std::uint32_t DEFAULT_TRIALS = 300;
// A trial may take this much longer than the aimed plan to finish its segment.
inline constexpr std::uint32_t SEGMENT_SLACK_UPDATES = 120;

// The update each segment of a route starts in: the first, and each after
// one that stored a new checkpoint.
std::vector<std::uint32_t> segment_starts(const Trace& route);

// The plan of a careful player for each segment: the route's events with
// every press of the segment (and of the second after it, which a late trial
// still makes before it is judged) moved to the middle of its windows, one
// after the other, each measured in the plan aimed so far, and then every
// run key pressed or let go in the air steered at the middle of its window.
// `jumps` receives each press's aim, `steering` (when given) the steering
// windows. Presses that need a full jump are held `hold_through` updates
// past it.
std::vector<std::vector<ReplayEvent>> aimed_plans(const TileSet& tiles, const std::vector<ReplayEvent>& events,
                                                  const Trace& route, const JumpJudge& judge,
                                                  std::uint32_t hold_through, std::vector<JumpFigures>& jumps,
                                                  std::vector<SteerWindow>* steering = nullptr);

// splitmix64: a fixed, portable stream of numbers for the trials.
std::uint64_t mix(std::uint64_t x);

// The plan's events from update `from` on, each moved by a slip in
// [-slip, slip] drawn from `seed`, never before `from`, and each key's
// events kept in their order a whole update apart.
std::vector<ReplayEvent> slipped(const std::vector<ReplayEvent>& plan, std::uint32_t from, std::uint64_t seed,
                                 std::int64_t slip);

struct Survival {
  double level = 0.0;          // share of trials that got through every segment
  double worst_segment = 2.0;  // share of trials through the hardest segment
  std::size_t worst_index = 0;  // its number, from 1
  std::size_t segments = 0;
  std::uint32_t strayed = 0;  // segment trials that lived but did not get through in time
  std::uint32_t on_fallback = 0;  // segments where the aimed plan does not fit, played as the route
  std::vector<std::uint32_t> starts;  // the update each segment starts in
  std::vector<double> shares;         // each segment's share of trials that lived
  std::vector<bool> as_route;         // each segment played as the route
  std::map<std::uint32_t, std::uint32_t> deaths_after;  // trial deaths by the last press of the plan before them
};

// Each segment runs from the start, or from where a checkpoint was stored,
// to the next checkpoint stored or the goal, and a trial of it lives when it
// gets there, or is still on its way SEGMENT_SLACK_UPDATES after the plan got
// there, without a death. Trial i of every segment draws from its own seed,
// and counts for the level when it lives through all segments. A segment
// whose aimed plan dies unslipped is played from the route's own events.
Survival slip_survival(const TileSet& tiles, const std::vector<std::vector<ReplayEvent>>& aimed,
                       const std::vector<ReplayEvent>& route_events, const Trace& route, int level,
                       std::uint32_t trials, std::int64_t slip);
