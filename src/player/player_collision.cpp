#include "player/player_collision.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/fatal.h"
#include "world/polar.h"

namespace {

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

// A listed crossing and its far-side cell index along its own axis, before
// any wrapping or clamping.
struct Crossing {
  CollisionCandidate candidate;
  std::int64_t far_side = 0;
};

// The first boundary ahead of x moving at v: floor(x) + 1 going up, floor(x)
// going down (a player exactly on a boundary going down crosses it at once).
std::int64_t boundary_ahead(float x, float v) {
  return static_cast<std::int64_t>(floor_to_index(x)) + (v > 0.0f ? 1 : 0);
}

// The last boundary crossed moving at v from `from` to x, if any: going up,
// one that x has reached (a player exactly on it stands in the cell beyond);
// going down, one that x has passed.
std::optional<std::int64_t> boundary_crossed(float from, float x, float v) {
  if (v > 0.0f) {
    const std::int64_t behind = floor_to_index(x);
    if (static_cast<double>(behind) > static_cast<double>(from)) return behind;
  } else {
    const std::int64_t behind = static_cast<std::int64_t>(floor_to_index(x)) + 1;
    if (static_cast<double>(behind) <= static_cast<double>(from)) return behind;
  }
  return std::nullopt;
}

// Lists every boundary of one axis crossed within the look-ahead, nearest
// first, starting at `first`. Boundaries are counted from the first one, not
// from zero, so the scan works the same however far the player is from the
// origin. A `first` behind the boundary ahead of x (only in the mended walk)
// is one the player has already crossed: it is listed at lambda 0, so the cell
// it leads into (the one the player stands in) is tested again.
template <typename CellAt>
void scan_axis(float x, float v, std::int64_t first, float lookahead, const CellAt& cell_at,
               std::vector<Crossing>& crossings) {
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
    crossings.push_back({{lambda, cell_at(far_side, lambda)}, far_side});
    boundary += step;
    lambda = crossed_at(boundary);
  }
}

// Where an axis's scan starts: at the boundary ahead of x, or at `recheck`,
// a boundary already crossed, when there is one.
std::int64_t scan_start(float x, float v, std::optional<std::int64_t> recheck) {
  const std::int64_t ahead = boundary_ahead(x, v);
  if (!recheck) return ahead;
  return v > 0.0f ? std::min(*recheck, ahead) : std::max(*recheck, ahead);
}

// Which walk over the crossings a call makes: the plain one, or the mended one
// with the two extra tests described at resolve_collisions below.
enum class Walk : bool { Plain, Mended };

Motion walk_crossings(PolarPoint position, PolarVelocity velocity, float dt,
                      const TileSet& tile_set, std::vector<TileContact>& contacts, Walk walk) {
  const auto num_r = static_cast<std::int64_t>(tile_set.num_r());
  const auto num_p = static_cast<std::int64_t>(tile_set.num_p());
  const float lookahead = LOOKAHEAD_FACTOR * dt;
  if (num_r == 0 || num_p == 0) {  // a layer without cells has nothing to run into
    return {{position.r + dt * velocity.v_r, position.p + dt * velocity.v_p}, velocity};
  }
  const auto tile_at = [&](std::int32_t r_idx, std::int32_t p_idx) {
    return r_idx >= num_r ? TileType::Empty  // beyond the outer edge there are no tiles
                          : tile_set.get_tile_type(static_cast<std::size_t>(r_idx),
                                                   static_cast<std::size_t>(p_idx));
  };
  const bool mended = walk == Walk::Mended;
  bool radial_done = false;
  bool angular_done = false;
  std::optional<std::int64_t> recheck_r, recheck_p;  // mended: boundaries to list again
  std::vector<Crossing> crossings;

  for (;;) {
    const float r = position.r, p = position.p;
    const float v_r = velocity.v_r, v_p = velocity.v_p;

    // Scan: ring boundaries first, so that at equal times the ring crossing is tried first.
    crossings.clear();
    if (is_moving(v_r)) {
      scan_axis(
          r, v_r, scan_start(r, v_r, recheck_r), lookahead,
          [&](std::int64_t far_ring, float lambda) {
            return Collision{CollisionAxis::RCollision, clamp_r(far_ring, num_r),
                             wrap_p(floor_to_index(p + v_p * lambda), num_p)};
          },
          crossings);
    }
    if (is_moving(v_p)) {
      scan_axis(
          p, v_p, scan_start(p, v_p, recheck_p), lookahead,
          [&](std::int64_t far_cell, float lambda) {
            return Collision{CollisionAxis::PCollision,
                             clamp_r(floor_to_index(r + v_r * lambda), num_r),
                             wrap_p(far_cell, num_p)};
          },
          crossings);
    }
    std::stable_sort(crossings.begin(), crossings.end(), [](const Crossing& a, const Crossing& b) {
      return a.candidate.lambda < b.candidate.lambda;
    });

    // Contact search: the first crossing into a tile on an axis that still moves;
    // mended, also the first that takes the player into one.
    const Crossing* contact = nullptr;
    TileContact touched;
    std::int64_t walk_r = floor_to_index(r), walk_p = floor_to_index(p);
    for (const Crossing& c : crossings) {
      const Collision& cell = c.candidate.collision;
      const bool done = cell.axis == CollisionAxis::RCollision ? radial_done : angular_done;
      if (done) continue;
      const TileType carried = tile_at(cell.r_idx, cell.p_idx);
      if (carried != TileType::Empty) {
        contact = &c;
        touched = {static_cast<std::uint32_t>(cell.r_idx), static_cast<std::uint32_t>(cell.p_idx),
                   carried};
        break;
      }
      if (!mended) continue;
      (cell.axis == CollisionAxis::RCollision ? walk_r : walk_p) = c.far_side;
      const std::int32_t entered_r = clamp_r(walk_r, num_r);
      const std::int32_t entered_p = wrap_p(walk_p, num_p);
      if (entered_r == cell.r_idx && entered_p == cell.p_idx) continue;
      const TileType entered = tile_at(entered_r, entered_p);
      if (entered != TileType::Empty) {
        contact = &c;
        touched = {static_cast<std::uint32_t>(entered_r), static_cast<std::uint32_t>(entered_p),
                   entered};
        break;
      }
    }

    if (contact == nullptr) {
      return {{r + dt * v_r, p + dt * v_p}, velocity};
    }

    // Move to the contact, stopping the blocked axis a moment short of the boundary.
    const float lambda = contact->candidate.lambda;
    if (contact->candidate.collision.axis == CollisionAxis::RCollision) {
      position = {r + (lambda - CONTACT_BACKOFF) * v_r, p + lambda * v_p};
      velocity.v_r = 0.0f;
      radial_done = true;
      if (mended) recheck_p = boundary_crossed(p, position.p, v_p);
    } else {
      position = {r + lambda * v_r, p + (lambda - CONTACT_BACKOFF) * v_p};
      velocity.v_p = 0.0f;
      angular_done = true;
      if (mended) recheck_r = boundary_crossed(r, position.r, v_r);
    }
    contacts.push_back(touched);
  }
}

}  // namespace

bool inside_blocking_cell(PolarPoint position, const TileSet& tile_set) {
  if (tile_set.num_r() == 0 || tile_set.num_p() == 0) return false;
  if (!(position.r < static_cast<float>(tile_set.num_r()))) return false;  // beyond the outer edge
  const TileIndices cell = tile_set.tile_indices(position.r, position.p);
  return tile_set.get_tile_type(static_cast<std::size_t>(cell.r_idx),
                                static_cast<std::size_t>(cell.p_idx)) != TileType::Empty;
}

Motion resolve_collisions_reference(PolarPoint position, PolarVelocity velocity, float dt,
                                    const TileSet& tile_set, std::vector<TileContact>& contacts) {
  return walk_crossings(position, velocity, dt, tile_set, contacts, Walk::Plain);
}

// Two crossings, one on each axis, can come at the same moment (exactly, at a
// corner, or within rounding, which may sort them either way). The cell each
// crossing carries is taken where the other coordinate stands at that moment,
// and at such a moment that may be on either side of the other boundary, so
// the plain walk can leave the player inside a blocking cell that neither
// crossing carried. Only then is the move walked again, mended by two tests:
// - the contact search also follows the cells the player actually passes
//   through, crossing by crossing in sorted order; a crossing that takes it
//   into a blocking cell is a contact with that cell, even if the cell it
//   carries is empty (passing diagonally through the corner of a block);
// - after a move to a contact, if the axis still moving has crossed a
//   boundary in this scan, the rescan lists that boundary again at lambda 0,
//   so the cell the player now stands in is tested (a move that puts r
//   exactly on the edge of a ceiling, or p on the edge of a wall).
// Everywhere else the result is the plain walk's, contacts included.
Motion resolve_collisions(PolarPoint position, PolarVelocity velocity, float dt,
                          const TileSet& tile_set, std::vector<TileContact>& contacts) {
  const std::size_t reported = contacts.size();
  const Motion plain = walk_crossings(position, velocity, dt, tile_set, contacts, Walk::Plain);
  if (!inside_blocking_cell(plain.position, tile_set)) return plain;
  contacts.resize(reported);  // the mended walk reports its own contacts
  return walk_crossings(position, velocity, dt, tile_set, contacts, Walk::Mended);
}
