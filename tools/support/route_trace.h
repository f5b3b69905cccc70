// Playing a route (a replay's key events) through one level, update by update,
// and what the play shows: whether it reaches the goal settled, its jumps, its
// approaches to red and the worst retry, and every update that left the player
// inside a blocking cell. Shared by the level solver and the level measurer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/keys.h"
#include "level_run.h"
#include "replay.h"
#include "world/tile_set.h"

// The keys a level is played with, all up.
KeyMap run_keys();

// "level_01" ... for level number 1 ...
std::string level_name(int number);

// The player keeps its ring speed through the zoom to the next level and
// brings it to that level's first update, where it stands on the floor: a
// level entered at ring speed 0 starts exactly as the search starts, one
// entered falling starts 0.01 rings higher, and one entered rising hops. So a
// route counts only if it reaches the goal with the ring speed at 0, landing
// or running on a floor, and the next level's route holds however it began.
bool settled_at_goal(const LevelRun& run);

// Updates that left the player inside a cell that blocks it, and how many
// different cells that happened in.
struct InsideCount {
  std::size_t updates = 0;
  std::set<std::pair<std::size_t, std::size_t>> cells;
};

// True when the update that gave `event` left the player inside a blocking
// cell (and counts it). The respawn glide passes through tiles on purpose, but
// the update that reports a death still shows where the player was when it
// died. Whether a point is inside one is the collision's own rule.
bool count_if_inside(const Player& player, PlayerEvent event, const TileSet& tiles,
                     InsideCount& count);

// A player this close to a red cell (in rings and cells, to the cell's edge)
// can die there by a slip.
inline constexpr float NEAR_RED_CELLS = 1.5f;
bool near_red(PolarPoint at, const TileSet& tiles);

// How the fastest route treats a player, played from a fresh start exactly as
// the replay test plays it.
struct RouteFigures {
  bool reaches_goal = false;     // settled, in the update the search found, not before or after
  std::uint32_t jumps = 0;       // jumps started
  std::uint32_t red_passes = 0;  // times the route comes within NEAR_RED_CELLS of red
  float worst_retry = 0.0f;      // seconds: see trace_route
  InsideCount inside;
};

// Plays `events` for `updates` updates. The worst retry is the longest
// stretch of the route, in seconds, from the place a death would send the
// player back to (the last checkpoint it stood on, or the start) to any
// update in which it is near red: what a slip there costs a player who plays
// as well as the route.
RouteFigures trace_route(const TileSet& tiles, const std::vector<ReplayEvent>& events,
                         std::uint32_t updates);
