// Positions and velocities in a layer's polar grid, and the cell indices a
// coordinate falls in. r counts rings outward from the inner edge, p counts
// angular cells; cell (r_idx, p_idx) covers [r_idx, r_idx + 1) x [p_idx, p_idx + 1).
// p is never wrapped in a position: it grows without bound as the player runs
// laps, and only cell indices are folded into the layer.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

struct PolarPoint {
  float r = 0.0f;  // rings
  float p = 0.0f;  // angular cells
  friend bool operator==(const PolarPoint&, const PolarPoint&) = default;
};

struct PolarVelocity {
  float v_r = 0.0f;  // rings per second
  float v_p = 0.0f;  // angular cells per second
  friend bool operator==(const PolarVelocity&, const PolarVelocity&) = default;
};

// 2^31: the first float above the largest signed 32-bit index (a float cannot
// hold 2^31 - 1, so the test for overflow is against this bound).
inline constexpr float INDEX_LIMIT = -static_cast<float>(std::numeric_limits<std::int32_t>::min());
static_assert(INDEX_LIMIT == 0x1p31f);

// floor(x) as a signed 32-bit cell index: beyond the range gives the nearest
// limit, NaN gives 0.
inline std::int32_t floor_to_index(float x) {
  if (std::isnan(x)) return 0;
  const float f = std::floor(x);
  if (f >= INDEX_LIMIT) return std::numeric_limits<std::int32_t>::max();
  if (f < -INDEX_LIMIT) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(f);
}

// An angular cell index, which may have run past the layer in either
// direction, folded into 0 .. num_p - 1. num_p must be positive.
inline std::int32_t wrap_p(std::int64_t p_idx, std::int64_t num_p) {
  const std::int64_t wrapped = p_idx % num_p;
  return static_cast<std::int32_t>(wrapped < 0 ? wrapped + num_p : wrapped);
}
