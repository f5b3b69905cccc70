#include "player/player.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/sound.h"
#include "player/player_collision.h"

namespace {

bool is_down(KeyState state) { return state != KeyState::Up; }

// The first contact that the levels phase must hear about; Ground says nothing.
PlayerEvent event_from(const std::vector<TileContact>& contacts) {
  for (const TileContact& c : contacts) {
    switch (c.tile_type) {
      case TileType::Empty:
      case TileType::Ground:
        break;
      case TileType::Deadly:
        return {PlayerEventKind::Died};
      case TileType::Checkpoint:
        return {PlayerEventKind::CheckpointReached, c.r_idx, c.p_idx};
      case TileType::Goal:
        return {PlayerEventKind::GoalReached};
    }
  }
  return {};
}

}  // namespace

Player::Player(PolarPoint start, PlayerSettings player_settings)
    : position(start), settings(player_settings) {}

void Player::respawn_at(PolarPoint target) {
  respawning = true;
  respawn_from = position;
  respawn_to = target;
  respawn_progress = 0.0f;
}

PlayerEvent Player::update(float dt, const KeyMap& keys, const TileSet& tile_set) {
  // 1. The respawn glide: a straight line back, blind to keys and tiles.
  if (respawning) {
    respawn_progress += dt / settings.respawn_duration;
    if (respawn_progress > 1.0f) {
      respawn_progress = 1.0f;
      respawning = false;
      position = respawn_to;  // the glide ends exactly on its target
    } else {
      position = {respawn_from.r + (respawn_to.r - respawn_from.r) * respawn_progress,
                  respawn_from.p + (respawn_to.p - respawn_from.p) * respawn_progress};
    }
    return {};
  }

  // 2. What the player touches in this update, in the order it happens.
  std::vector<TileContact> contacts;

  // 3. Support: the innermost ring always carries the player; elsewhere it must
  // stand less than SUPPORT_TOLERANCE above a Ground or Checkpoint tile.
  const float r = position.r;
  if (tile_set.num_r() == 0 || tile_set.num_p() == 0) {
    supported = false;  // a layer without cells carries nothing
  } else if (const TileIndices cell = tile_set.tile_indices(r, position.p); cell.r_idx == 0) {
    supported = true;
    grounded = true;
  } else if (std::floor(r) >= static_cast<float>(tile_set.num_r())) {
    supported = false;  // on top of the outermost ring there is no floor
  } else {
    const auto below_r = static_cast<std::uint32_t>(cell.r_idx - 1);
    const auto p_idx = static_cast<std::uint32_t>(cell.p_idx);
    const TileType below = tile_set.get_tile_type(below_r, p_idx);
    if (r - std::floor(r) < SUPPORT_TOLERANCE &&
        (below == TileType::Ground || below == TileType::Checkpoint)) {
      contacts.push_back({below_r, p_idx, below});
      supported = true;
      grounded = true;
    } else {
      supported = false;
    }
  }

  // 4. Cooldown.
  jump_cooldown = std::max(0.0f, jump_cooldown - dt);

  // 5. Jump. A new jump needs the key seen Up since the last one, the cooldown
  // over, and a floor under the feet at some update since the last one began.
  const bool may_start = can_jump && jump_cooldown <= 0.0f && grounded;
  bool jumps = false;
  switch (key_state(keys, settings.key_jump)) {
    case KeyState::Held:
      jumps = jump_time > 0.0f || may_start;
      break;
    case KeyState::Pressed:
      jumps = may_start;
      break;
    case KeyState::Up:
      can_jump = true;
      jump_sound_played = false;
      break;
    case KeyState::Released:
      break;
  }
  bool rising = false;
  if (jumps) {
    can_jump = false;
    grounded = false;
    jump_time += dt;
    if (!jump_sound_played) {
      play_sound(Sound::Jump, Repeat::Times(0), 1.0f);
      jump_sound_played = true;
    }
    if (jump_time >= settings.max_jump_time) {
      jump_cooldown = settings.jump_cooldown_time;
      jump_time = 0.0f;
    } else {
      velocity.v_r = settings.jump_speed;
      rising = true;
    }
  } else if (jump_time > 0.0f) {
    jump_cooldown = settings.jump_cooldown_time;
    jump_time = 0.0f;
  }

  // 6. Fall at a constant speed when nothing carries the player.
  if (!rising && !supported) velocity.v_r = -settings.fall_speed;

  // 7. Run: the angular speed is set anew from the keys (with full friction).
  const float input = (is_down(key_state(keys, settings.key_left)) ? -1.0f : 0.0f) +
                      (is_down(key_state(keys, settings.key_right)) ? 1.0f : 0.0f);
  velocity.v_p = (1.0f - settings.friction) * velocity.v_p + input * settings.run_acceleration;

  // 8. Move through the grid.
  const Motion motion = resolve_collisions(position, velocity, dt, tile_set, contacts);
  position = motion.position;
  velocity = motion.velocity;

  // 9. Event.
  return event_from(contacts);
}
