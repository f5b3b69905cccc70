/*
 * Replays key events through a level run and measures what happens. Each update feeds the cursor's
 * events to the keys, steps the run, then reads the player's new state for the figures. The trace
 * ends at the goal or when the updates run out, and the same tests for settling, blocking cells
 * and nearby red can be called on their own.
 */
#include "route_trace.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "player/player_collision.h"

KeyMap run_keys() {
  KeyMap keys;
  register_key(keys, KEY_LEFT, KeyState::Up);
  register_key(keys, KEY_RIGHT, KeyState::Up);
  register_key(keys, KEY_SPACE, KeyState::Up);
  return keys;
}

std::string level_name(int number) {
  char name[32];  // room for any int, so the compiler sees no truncation
  std::snprintf(name, sizeof name, "level_%02d", number);
  return name;
}

bool settled_at_goal(const LevelRun& run) {
  return run.goal_reached && run.player.velocity.v_r == 0.0f && run.player.jump_time == 0.0f;
}

bool count_if_inside(const Player& player, PlayerEvent event, const TileSet& tiles,
                     InsideCount& count) {
  // During the glide only the update that reports the death counts, and it is judged by the place
  // the glide started from.
  if (player.respawning && event.kind != PlayerEventKind::Died) return false;
  const PolarPoint at = player.respawning ? player.respawn_from : player.position;
  if (!inside_blocking_cell(at, tiles)) return false;
  const TileIndices cell = tiles.tile_indices(at.r, at.p);
  ++count.updates;
  count.cells.insert({static_cast<std::size_t>(cell.r_idx), static_cast<std::size_t>(cell.p_idx)});
  return true;
}

bool near_red(PolarPoint at, const TileSet& tiles) {
  const auto num_r = static_cast<std::int64_t>(tiles.num_r());
  const auto num_p = static_cast<std::int64_t>(tiles.num_p());
  const auto r0 = static_cast<std::int64_t>(std::floor(at.r));
  const auto p0 = static_cast<std::int64_t>(std::floor(at.p));
  // Two cells each way are enough: a cell three away from the player's own is at least 2 off,
  // beyond NEAR_RED_CELLS.
  constexpr std::int64_t REACH = 2;
  for (std::int64_t r = r0 - REACH; r <= r0 + REACH; ++r) {
    if (r < 0 || r >= num_r) continue;
    for (std::int64_t p = p0 - REACH; p <= p0 + REACH; ++p) {
      // Only the lookup wraps; the distance below keeps the unwrapped p. With 100 columns and at.p
      // 0.5, p = -1 reads column 99 but measures 0.5 across the seam.
      const std::int64_t wrapped = ((p % num_p) + num_p) % num_p;
      if (tiles.get_tile_type(static_cast<std::size_t>(r), static_cast<std::size_t>(wrapped)) !=
          TileType::Deadly) {
        continue;
      }
      const float dr = std::max({0.0f, static_cast<float>(r) - at.r, at.r - static_cast<float>(r + 1)});
      const float dp = std::max({0.0f, static_cast<float>(p) - at.p, at.p - static_cast<float>(p + 1)});
      if (dr * dr + dp * dp <= NEAR_RED_CELLS * NEAR_RED_CELLS) return true;
    }
  }
  return false;
}

RouteFigures trace_route(const TileSet& tiles, const std::vector<ReplayEvent>& events,
                         std::uint32_t updates) {
  RouteFigures figures;
  KeyMap keys = run_keys();
  LevelRun run;
  ReplayCursor cursor{&events};
  std::uint32_t back_to = 0;  // the update a death would take the player back to
  bool was_near = false;
  for (std::uint32_t u = 0; u < updates; ++u) {
    cursor.feed(u, keys);
    const float jump_time = run.player.jump_time;
    const PlayerEvent event = run.step(LEVEL_RUN_DT, keys, tiles);
    age_keys(keys);
    count_if_inside(run.player, event, tiles, figures.inside);
    if (jump_time == 0.0f && run.player.jump_time > 0.0f) ++figures.jumps;
    // Every glide update moves this forward, so the time of the glide is not part of the retry.
    if (event.kind == PlayerEventKind::CheckpointReached || run.player.respawning) back_to = u;
    const bool near = !run.player.respawning && near_red(run.player.position, tiles);
    if (near && !was_near) ++figures.red_passes;
    // With back_to 120 and u 300, the retry is 180 / 120 = 1.5 seconds.
    if (near) figures.worst_retry = std::max(figures.worst_retry, static_cast<float>(u - back_to) / 120.0f);
    was_near = near;
    if (run.goal_reached) {
      // u counts from 0, so with 600 updates the goal must come at u = 599.
      figures.reaches_goal = settled_at_goal(run) && u + 1 == updates;
      return figures;
    }
  }
  return figures;
}
