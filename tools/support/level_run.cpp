/*
 * Each step feeds one player update's event into the run's state, so a checkpoint stored in one
 * step decides where a death in a later step respawns the player.
 */
#include "level_run.h"

PlayerEvent LevelRun::step(float dt, const KeyMap& keys, const TileSet& tile_set) {
  const PlayerEvent event = player.update(dt, keys, tile_set);
  switch (event.kind) {
    case PlayerEventKind::NoEvent:
      break;
    case PlayerEventKind::CheckpointReached:
      checkpoint_set = true;
      checkpoint = {event.r_idx, event.p_idx};
      break;
    case PlayerEventKind::Died:
      ++deaths;
      player.respawn_at(respawn_point(checkpoint_set, checkpoint));
      break;
    case PlayerEventKind::GoalReached:
      goal_reached = true;
      break;
  }
  return event;
}
