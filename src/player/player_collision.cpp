#include "player/player_collision.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "fatal.h"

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

// A listed crossing and the boundary it crosses, before any wrapping or clamping.
struct Crossing {
  CollisionCandidate candidate;
  std::int64_t boundary = 0;
};

// The first boundary ahead of x moving at v: floor(x) + 1 going up, floor(x)
// going down (a player exactly on a boundary going down crosses it at once).
std::int64_t boundary_ahead(float x, float v) {
  return static_cast<std::int64_t>(floor_index(x)) + (v > 0.0f ? 1 : 0);
}

// Lists every boundary of one axis crossed within the look-ahead, nearest
// first, from `first` on, and returns the first boundary it did not list.
// Boundaries are counted from the first one, not from zero, so the scan works
// the same however far the player is from the origin. A `first` behind the
// boundary ahead is one the player has already reached without its cell being
// tested: it is listed as crossed now, at lambda 0.
template <typename CellAt>
std::int64_t scan_axis(float x, float v, std::int64_t first, float lookahead,
                       const CellAt& cell_at, std::vector<Crossing>& crossings) {
  const std::int64_t step = v > 0.0f ? 1 : -1;
  const std::int64_t ahead = boundary_ahead(x, v);
  const auto crossed_at = [&](std::int64_t boundary) {
    return (boundary - ahead) * step < 0 ? 0.0f : crossing_time(boundary, x, v);
  };
  std::int64_t boundary = first;
  float lambda = crossed_at(boundary);
  while (lambda < lookahead && std::abs(boundary - first) <= BOUNDARY_LIMIT) {
    // The cell on the far side: the boundary itself going up, the one below it going down.
    const std::int64_t far_side = v > 0.0f ? boundary : boundary - 1;
    crossings.push_back({{lambda, cell_at(far_side, lambda)}, boundary});
    boundary += step;
    lambda = crossed_at(boundary);
  }
  return boundary;
}

// Where an axis's next scan starts: at the boundary ahead of x, unless the
// move to a contact on the other axis has carried the player onto or past
// `untested`, a boundary of this axis whose crossing the last scan listed
// after that contact (or did not list at all). Rounding can sort a crossing
// just behind one it really shares its moment with, and at an exact corner
// the ring crossing goes first by rule; either way the player now stands in
// the far-side cell, and starting from `untested` tests that cell instead of
// leaving the player inside it.
std::int64_t scan_start(float x, float v, std::optional<std::int64_t> untested) {
  const std::int64_t ahead = boundary_ahead(x, v);
  if (!untested) return ahead;
  return v > 0.0f ? std::min(*untested, ahead) : std::max(*untested, ahead);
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
  // Per axis, a boundary the player may reach before its crossing is tested (see scan_start).
  std::optional<std::int64_t> untested_r, untested_p;
  std::vector<Crossing> crossings;

  for (;;) {
    const float r = position.x, p = position.y;
    const float v_r = velocity.x, v_p = velocity.y;

    // Scan: ring boundaries first, so that at equal times the ring crossing is tried first.
    crossings.clear();
    std::int64_t unlisted_r = 0, unlisted_p = 0;
    if (is_moving(v_r)) {
      unlisted_r = scan_axis(
          r, v_r, scan_start(r, v_r, untested_r), lookahead,
          [&](std::int64_t far_ring, float lambda) {
            return Collision{CollisionAxis::RCollision, clamp_r(far_ring, num_r),
                             wrap_p(floor_index(p + v_p * lambda), num_p)};
          },
          crossings);
    }
    if (is_moving(v_p)) {
      unlisted_p = scan_axis(
          p, v_p, scan_start(p, v_p, untested_p), lookahead,
          [&](std::int64_t far_cell, float lambda) {
            return Collision{CollisionAxis::PCollision, clamp_r(floor_index(r + v_r * lambda), num_r),
                             wrap_p(far_cell, num_p)};
          },
          crossings);
    }
    std::stable_sort(crossings.begin(), crossings.end(), [](const Crossing& a, const Crossing& b) {
      return a.candidate.lambda < b.candidate.lambda;
    });

    // Contact search: the first crossing into a tile on an axis that still moves.
    auto contact = crossings.end();
    TileType contact_type = TileType::Empty;
    for (auto it = crossings.begin(); it != crossings.end(); ++it) {
      const Collision& cell = it->candidate.collision;
      const bool done = cell.axis == CollisionAxis::RCollision ? radial_done : angular_done;
      if (done || cell.r_idx >= num_r) continue;
      const TileType type = tile_set.get_tile_type(static_cast<std::size_t>(cell.r_idx),
                                                   static_cast<std::size_t>(cell.p_idx));
      if (type == TileType::Empty) continue;
      contact = it;
      contact_type = type;
      break;
    }

    if (contact == crossings.end()) {
      return {{r + dt * v_r, p + dt * v_p}, velocity};
    }

    // The other axis's first boundary that this scan did not test.
    const CollisionAxis other = contact->candidate.collision.axis == CollisionAxis::RCollision
                                    ? CollisionAxis::PCollision
                                    : CollisionAxis::RCollision;
    const auto later = std::find_if(contact + 1, crossings.end(), [&](const Crossing& c) {
      return c.candidate.collision.axis == other;
    });
    const std::int64_t untested =
        later != crossings.end() ? later->boundary
                                 : (other == CollisionAxis::RCollision ? unlisted_r : unlisted_p);

    // Move to the contact, stopping the blocked axis a moment short of the boundary.
    const float lambda = contact->candidate.lambda;
    const Collision cell = contact->candidate.collision;
    if (cell.axis == CollisionAxis::RCollision) {
      position = {r + (lambda - CONTACT_BACKOFF) * v_r, p + lambda * v_p};
      velocity.x = 0.0f;
      radial_done = true;
      untested_p = untested;
    } else {
      position = {r + lambda * v_r, p + (lambda - CONTACT_BACKOFF) * v_p};
      velocity.y = 0.0f;
      angular_done = true;
      untested_r = untested;
    }
    contacts.push_back({static_cast<std::uint32_t>(cell.r_idx),
                        static_cast<std::uint32_t>(cell.p_idx), contact_type});
  }
}
