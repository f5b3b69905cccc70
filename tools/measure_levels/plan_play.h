// Playing a plan (a route's key events, or a variation of them) through one
// level from any moment of the route: the moments before every update of a
// plan played from the start, and a play from one of them until a death, the
// goal or a test of the caller's. The part every measure of measure_levels
// shares; the window search and the slip trials replay from these moments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/keys.h"
#include "level_run.h"
#include "world/polar.h"
#include "replay.h"
#include "world/tile_set.h"

inline constexpr float UPDATES_PER_SECOND = 120.0f;

// The state before an update: the level run and the keys, aged, before the
// update's events reach them.
struct Moment {
  LevelRun run;
  KeyMap keys;
};

// The moments before every update of a plan played from the start, up to
// and including the update after the goal (or the last one played).
struct Trace {
  std::vector<Moment> before;  // before[u]: the moment before update u
  bool reached_goal = false;
  std::uint32_t updates = 0;  // updates played, the goal's included
  // Updates in which a new checkpoint cell was stored: each ends a segment.
  std::vector<std::uint32_t> stored;
};

Trace trace_plan(const TileSet& tiles, const std::vector<ReplayEvent>& events, std::uint32_t max_updates);

// Sorts events by update, keeping the order of events of the same update.
void by_update(std::vector<ReplayEvent>& events);

// What a play from a moment shows when it stops.
enum class Ending { Died, Stopped, Reached };

// Asked after every update u of a play: has the play got where it should?
using PlayDone = std::function<bool(const LevelRun& run, std::uint32_t u)>;

// Plays `events` (sorted by update; those before `from` are ignored) from
// `start`, the moment before update `from`, until a death, the goal, `done`,
// or update `until`. `last` receives the run as it ended and `ended_in` the
// last update played, when given.
Ending play_from(const TileSet& tiles, const Moment& start, std::uint32_t from,
                 const std::vector<ReplayEvent>& events, std::uint32_t until, const PlayDone& done,
                 LevelRun* last = nullptr, std::uint32_t* ended_in = nullptr);

// Which floor a player standing at some place stands on: the floors are the
// runs of ground or checkpoint cells under open cells along a ring
// (floors()), numbered from 0.
class FloorIndex {
 public:
  explicit FloorIndex(const TileSet& tiles);
  // -1 when the feet are over no floor (or outside the rings).
  int under(PolarPoint feet) const;

 private:
  const TileSet& tiles_;
  std::vector<int> floor_of_;  // floor of each cell, -1 for none
};

// The player stands: neither rising nor falling, and no jump running.
bool standing(const Player& player);

// One press of the jump key in a plan: the update its down event reaches the
// keys, and how many updates later its up event does.
struct Press {
  std::size_t down = 0;  // index of the down event in the plan
  std::size_t up = 0;    // index of the up event, or the plan's size when it never comes
  std::uint32_t at = 0;
  std::uint32_t hold = 0;  // to `end` when the key never comes up
};

std::vector<Press> presses_of(const std::vector<ReplayEvent>& events, std::uint32_t end);
