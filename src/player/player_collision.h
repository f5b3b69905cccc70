// Moves the player through the polar grid for one update: lists the ring and
// angular boundaries it would cross within a short look-ahead, stops it at the
// first one that leads into a non-empty cell, rescans, and finally advances it
// by one time step. Every cell it is stopped by is reported as a TileContact.
// Called by the player's update; keeps nothing between calls.
#pragma once

#include <cstdint>
#include <vector>

#include "world/polar.h"
#include "world/tile_set.h"

inline constexpr float LOOKAHEAD_FACTOR = 1.5f;  // candidates while lambda < 1.5 dt
// A scan lists at most this many boundaries per axis after the first one,
// wherever they lie: p is never wrapped, so the player may be far from p = 0.
inline constexpr std::int32_t BOUNDARY_LIMIT = 99;
inline constexpr float CONTACT_BACKOFF = 0.001f;  // seconds short of the boundary

struct TileContact {
  std::uint32_t r_idx = 0;
  std::uint32_t p_idx = 0;
  TileType tile_type = TileType::Empty;
  friend bool operator==(const TileContact&, const TileContact&) = default;
};

enum class CollisionAxis : std::uint8_t { RCollision, PCollision };

struct Collision {
  CollisionAxis axis = CollisionAxis::RCollision;
  std::int32_t r_idx = 0;  // the cell on the far side; num_r means beyond the outer edge
  std::int32_t p_idx = 0;
};

struct CollisionCandidate {
  float lambda = 0.0f;  // seconds from the current point to the crossing
  Collision collision;
};

struct Motion {
  PolarPoint position;
  PolarVelocity velocity;
};

// The plain walk over the crossings, nothing added: the reference the game's
// resolver is measured against.
Motion resolve_collisions_reference(PolarPoint position, PolarVelocity velocity, float dt,
                                    const TileSet& tile_set, std::vector<TileContact>& contacts);

// The game's resolver: the reference's result, unless that leaves the player
// inside a blocking cell; then the same move walked with two extra tests that
// keep it out (described in the source).
Motion resolve_collisions(PolarPoint position, PolarVelocity velocity, float dt,
                          const TileSet& tile_set, std::vector<TileContact>& contacts);

// Whether a position lies inside a cell that blocks the player: any non-empty
// cell. Beyond the outer edge there are none; below ring 0 counts as ring 0.
bool inside_blocking_cell(PolarPoint position, const TileSet& tile_set);
