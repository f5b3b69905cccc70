#include "level_run.h"

PolarPoint LevelRun::respawn_point() const {
  if (!checkpoint_set) return START_POSITION;
  return {static_cast<float>(checkpoint_r) + RESPAWN_OFFSET.r,
          static_cast<float>(checkpoint_p) + RESPAWN_OFFSET.p};
}

PlayerEvent LevelRun::step(float dt, const KeyMap& keys, const TileSet& tile_set) {
  const PlayerEvent event = player.update(dt, keys, tile_set);
  switch (event.kind) {
    case PlayerEventKind::NoEvent:
      break;
    case PlayerEventKind::CheckpointReached:
      checkpoint_set = true;
      checkpoint_r = event.r_idx;
      checkpoint_p = event.p_idx;
      break;
    case PlayerEventKind::Died:
      ++deaths;
      player.respawn_at(respawn_point());
      break;
    case PlayerEventKind::GoalReached:
      goal_reached = true;
      break;
  }
  return event;
}
