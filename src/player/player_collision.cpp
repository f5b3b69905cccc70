#include "player/player_collision.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/fatal.h"

namespace {

// floor(x) as a signed 32-bit index: saturating at the limits, NaN giving 0.
std::int32_t floor_index(float x) {
  if (std::isnan(x)) return 0;
  const float f = std::floor(x);
  if (f >= 2147483648.0f) return std::numeric_limits<std::int32_t>::max();
  if (f <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(f);
}

// A cell index, which may have run past the layer, folded into 0 .. num_p - 1.
std::int32_t wrap_p(std::int64_t p_idx, std::int64_t num_p) {
  const std::int64_t wrapped = p_idx % num_p;
  return static_cast<std::int32_t>(wrapped < 0 ? wrapped + num_p : wrapped);
}

// A ring index held to 0 .. num_r; num_r stands for everything beyond the outer edge.
std::int32_t clamp_r(std::int64_t r_idx, std::int64_t num_r) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(r_idx, 0, num_r));
}

// Seconds until the coordinate x, moving at v, reaches `boundary`.
float crossing_time(std::int64_t boundary, float x, float v) {
  const float lambda = (static_cast<float>(boundary) - x) / v;
  if (!(lambda >= 0.0f)) fatal("assertion failed: lambda >= 0.0");
  return lambda;
}

bool is_moving(float v) { return v != 0.0f && !std::isnan(v); }

// Every boundary of one axis that is crossed within the look-ahead, nearest
// first. Boundaries are counted from the first one, not from zero, so the
// scan works the same however far the player is from the origin.
template <typename CellAt>
void scan_axis(float x, float v, float lookahead, const CellAt& cell_at,
               std::vector<CollisionCandidate>& candidates) {
  const std::int64_t step = v > 0.0f ? 1 : -1;
  const std::int64_t first = static_cast<std::int64_t>(floor_index(x)) + (v > 0.0f ? 1 : 0);
  std::int64_t boundary = first;
  float lambda = crossing_time(boundary, x, v);
  while (lambda < lookahead && std::abs(boundary - first) <= BOUNDARY_LIMIT) {
    // The cell on the far side: the boundary itself going up, the one below it going down.
    const std::int64_t far_side = v > 0.0f ? boundary : boundary - 1;
    candidates.push_back({lambda, cell_at(far_side, lambda)});
    boundary += step;
    lambda = crossing_time(boundary, x, v);
  }
}

}  // namespace

Motion resolve_collisions(Vec2 position, Vec2 velocity, float dt, const TileSet& tile_set,
                          std::vector<TileContact>& contacts) {
  const auto num_r = static_cast<std::int64_t>(tile_set.num_r());
  const auto num_p = static_cast<std::int64_t>(tile_set.num_p());
  const float lookahead = LOOKAHEAD_FACTOR * dt;
  if (num_r == 0 || num_p == 0) {  // a layer without cells has nothing to run into
    return {{position.x + dt * velocity.x, position.y + dt * velocity.y}, velocity};
  }
  bool radial_done = false;
  bool angular_done = false;
  std::vector<CollisionCandidate> candidates;

  for (;;) {
    const float r = position.x, p = position.y;
    const float v_r = velocity.x, v_p = velocity.y;

    // Scan: ring boundaries first, so that at equal times the ring crossing is tried first.
    candidates.clear();
    if (is_moving(v_r)) {
      scan_axis(r, v_r, lookahead,
                [&](std::int64_t far_ring, float lambda) {
                  return Collision{CollisionAxis::RCollision, clamp_r(far_ring, num_r),
                                   wrap_p(floor_index(p + v_p * lambda), num_p)};
                },
                candidates);
    }
    if (is_moving(v_p)) {
      scan_axis(p, v_p, lookahead,
                [&](std::int64_t far_cell, float lambda) {
                  return Collision{CollisionAxis::PCollision,
                                   clamp_r(floor_index(r + v_r * lambda), num_r),
                                   wrap_p(far_cell, num_p)};
                },
                candidates);
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const CollisionCandidate& a, const CollisionCandidate& b) {
                       return a.lambda < b.lambda;
                     });

    // Contact search: the first crossing into a tile on an axis that still moves.
    const CollisionCandidate* contact = nullptr;
    TileType contact_type = TileType::Empty;
    for (const CollisionCandidate& c : candidates) {
      const Collision& cell = c.collision;
      const bool done = cell.axis == CollisionAxis::RCollision ? radial_done : angular_done;
      if (done || cell.r_idx >= num_r) continue;
      const TileType type = tile_set.get_tile_type(static_cast<std::size_t>(cell.r_idx),
                                                   static_cast<std::size_t>(cell.p_idx));
      if (type == TileType::Empty) continue;
      contact = &c;
      contact_type = type;
      break;
    }

    if (contact == nullptr) {
      return {{r + dt * v_r, p + dt * v_p}, velocity};
    }

    // Move to the contact, stopping the blocked axis a moment short of the boundary.
    const float lambda = contact->lambda;
    const Collision& cell = contact->collision;
    if (cell.axis == CollisionAxis::RCollision) {
      position = {r + (lambda - CONTACT_BACKOFF) * v_r, p + lambda * v_p};
      velocity.x = 0.0f;
      radial_done = true;
    } else {
      position = {r + lambda * v_r, p + (lambda - CONTACT_BACKOFF) * v_p};
      velocity.y = 0.0f;
      angular_done = true;
    }
    contacts.push_back({static_cast<std::uint32_t>(cell.r_idx),
                        static_cast<std::uint32_t>(cell.p_idx), contact_type});
  }
}
