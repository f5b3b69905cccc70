// One level played by the player alone: the player's update on one tile set
// with the levels phase's rules for checkpoints, deaths and the goal, but no
// zoom, trail, sounds of its own or drawing. Used by the level solver and the
// replay tests to prove that a level can be finished.
#pragma once

#include <cstdint>

#include "core/keys.h"
#include "drawing/geometry.h"
#include "game/levels_phase.h"
#include "player/player.h"
#include "world/tile_set.h"

// The game's fixed update step, in seconds.
inline constexpr float LEVEL_RUN_DT = 1.0f / 120.0f;

struct LevelRun {
  Player player{START_POSITION, PlayerSettings{}};
  bool checkpoint_set = false;
  CheckpointCell checkpoint;  // the stored checkpoint cell
  std::uint32_t deaths = 0;
  bool goal_reached = false;

  // One update: the player moves, then a checkpoint is stored, a death glides
  // the player back to the checkpoint (or the start), a goal ends the run.
  // The caller ages the keys afterwards, as the application does.
  PlayerEvent step(float dt, const KeyMap& keys, const TileSet& tile_set);
};
