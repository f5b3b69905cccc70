// The character: runs on the cursor keys, jumps higher the longer the jump key
// is held, falls at a constant speed when unsupported, glides back on respawn,
// and reports what it touched.
#pragma once

#include <cstdint>

#include "core/key_bindings.h"
#include "core/keys.h"
#include "world/polar.h"
#include "world/tile_set.h"

struct PlayerSettings {
  float friction = 1.0f;            // fraction of v_p removed each update
  float fall_speed = 10.0f;         // rings per second
  float run_acceleration = 7.5f;    // cells per second, per run key down
  float jump_speed = 15.0f;         // rings per second while a jump lasts
  float max_jump_time = 0.35f;      // seconds
  float jump_cooldown_time = 0.1f;  // seconds
  float respawn_duration = 0.5f;    // seconds
  KeyCode key_left = key_of(Command::RunLeft);
  KeyCode key_right = key_of(Command::RunRight);
  KeyCode key_jump = key_of(Command::Jump);
};

// Standing counts as supported when the feet are less than this above a floor, in rings.
inline constexpr float SUPPORT_TOLERANCE = 0.1f;

enum class PlayerEventKind : std::uint8_t { NoEvent, Died, CheckpointReached, GoalReached };

struct PlayerEvent {
  PlayerEventKind kind = PlayerEventKind::NoEvent;
  std::uint32_t r_idx = 0;  // the checkpoint cell, for CheckpointReached
  std::uint32_t p_idx = 0;
  friend bool operator==(const PlayerEvent&, const PlayerEvent&) = default;
};

struct Player {
  PolarPoint position;         // of the feet; p is never wrapped
  PolarVelocity velocity;
  float jump_time = 0.0f;      // seconds the current jump has lasted
  float jump_cooldown = 0.0f;  // seconds before a new jump may start
  PolarPoint respawn_from;
  PolarPoint respawn_to;
  float respawn_progress = 0.0f;
  bool can_jump = true;            // the jump key was seen Up since the last jump began
  bool grounded = false;           // supported at some update since the last jump began
  bool jump_sound_played = false;  // for the current press of the jump key
  bool supported = false;          // result of the latest support test
  bool respawning = false;
  PlayerSettings settings;

  Player(PolarPoint start, PlayerSettings settings);

  PlayerEvent update(float dt, const KeyMap& keys, const TileSet& tile_set);
  void respawn_at(PolarPoint target);
};
