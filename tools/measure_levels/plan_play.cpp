/*
 * Steps a LevelRun through key events one update at a time and records or judges the outcome.
 * trace_plan() keeps a copy of run and keys before each update, and play_from() continues from
 * such a copy with another event list. Both feed the update's events, step the run, then age the
 * keys; a replay agrees with its trace only while they share that order. FloorIndex and standing()
 * reduce a player's state to a landing that can be compared between plays.
 */
#include "plan_play.h"

#include <algorithm>
#include <cmath>

#include "level_screen.h"
#include "level_text.h"
#include "route_trace.h"

FloorIndex::FloorIndex(const TileSet& tiles) : tiles_(tiles) {
  const LevelText level{tiles.num_r(), tiles.num_p(), tiles.tiles};
  floor_of_.assign(level.num_r * level.num_p, -1);
  const std::vector<CellRun> runs = floors(level);
  for (std::size_t i = 0; i < runs.size(); ++i) {
    for (std::size_t c = 0; c < runs[i].cells; ++c) {
      // A run may wrap round its ring: with num_p 40, first_p 38 and 4 cells, it fills 38, 39, 0
      // and 1.
      floor_of_[runs[i].r_idx * level.num_p + (runs[i].first_p + c) % level.num_p] = static_cast<int>(i);
    }
  }
}

int FloorIndex::under(PolarPoint feet) const {
  const auto r = static_cast<std::int64_t>(std::floor(feet.r));
  // The floor is the row below the feet, so feet at r 5.0 look up row 4, and r equal to num_r
  // still has the last row beneath it.
  if (r < 1 || r > static_cast<std::int64_t>(tiles_.num_r())) return -1;
  const TileIndices cell = tiles_.tile_indices(feet.r, feet.p);
  return floor_of_[static_cast<std::size_t>(r - 1) * tiles_.num_p() + static_cast<std::size_t>(cell.p_idx)];
}

bool standing(const Player& player) {
  return !player.respawning && player.velocity.v_r == 0.0f && player.jump_time == 0.0f;
}

Trace trace_plan(const TileSet& tiles, const std::vector<ReplayEvent>& events, std::uint32_t max_updates) {
  Trace trace;
  Moment now{LevelRun{}, run_keys()};
  ReplayCursor cursor{&events};
  trace.before.reserve(max_updates + 1);
  for (std::uint32_t u = 0; u < max_updates; ++u) {
    trace.before.push_back(now);
    cursor.feed(u, now.keys);
    const bool had = now.run.checkpoint_set;
    const CheckpointCell was = now.run.checkpoint;
    now.run.step(LEVEL_RUN_DT, now.keys, tiles);
    age_keys(now.keys);
    if (now.run.checkpoint_set && (!had || !(was == now.run.checkpoint))) trace.stored.push_back(u);
    if (now.run.goal_reached) {
      trace.reached_goal = true;
      // With the goal in update 9, updates is 10 and before ends up with 11 moments, the last one
      // after the goal.
      trace.updates = u + 1;
      trace.before.push_back(now);
      return trace;
    }
  }
  trace.updates = max_updates;
  trace.before.push_back(now);
  return trace;
}

void by_update(std::vector<ReplayEvent>& events) {
  std::stable_sort(events.begin(), events.end(),
                   [](const ReplayEvent& a, const ReplayEvent& b) { return a.update < b.update; });
}

Ending play_from(const TileSet& tiles, const Moment& start, std::uint32_t from,
                 const std::vector<ReplayEvent>& events, std::uint32_t until, const PlayDone& done,
                 LevelRun* last, std::uint32_t* ended_in) {
  LevelRun local;
  LevelRun& run = last != nullptr ? *last : local;
  run = start.run;
  KeyMap keys = start.keys;
  ReplayCursor cursor{&events};
  // start.keys already reflects the events before `from`, so the cursor skips them; the binary
  // search needs events sorted by update.
  cursor.next = static_cast<std::size_t>(
      std::lower_bound(events.begin(), events.end(), from,
                       [](const ReplayEvent& e, std::uint32_t u) { return e.update < u; }) -
      events.begin());
  const std::uint32_t deaths = run.deaths;
  for (std::uint32_t u = from; u < until; ++u) {
    cursor.feed(u, keys);
    run.step(LEVEL_RUN_DT, keys, tiles);
    age_keys(keys);
    if (ended_in != nullptr) *ended_in = u;
    // Tested before the goal and done(), so an update that dies is never reported as Reached.
    if (run.deaths != deaths) return Ending::Died;
    if (run.goal_reached || done(run, u)) return Ending::Reached;
  }
  return Ending::Stopped;
}

std::vector<Press> presses_of(const std::vector<ReplayEvent>& events, std::uint32_t end) {
  std::vector<Press> presses;
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (events[i].key != KEY_SPACE || !events[i].down) continue;
    // Holds until an up event is found: down at 100 with end 300 gives hold 200, and an up at 112
    // makes it 12.
    Press press{i, events.size(), events[i].update, end - events[i].update};
    for (std::size_t j = i + 1; j < events.size(); ++j) {
      if (events[j].key == KEY_SPACE && !events[j].down) {
        press.up = j;
        press.hold = events[j].update - press.at;
        break;
      }
    }
    presses.push_back(press);
  }
  return presses;
}
