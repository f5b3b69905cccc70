#include "likeness.h"

#include <algorithm>
#include <vector>

#include "world/tile.h"

namespace {

// A stretch is STRETCH_COLUMNS neighbouring angular columns of a level, over
// all its rings. Two stretches are compared ring by ring, each level's ring
// index shifted by up to STRETCH_RING_SHIFT rings against the other's (every
// level is entered at ring 20, so shift 0 lines them up by the entry ring),
// over the rings both have; cells where both are Ground say nothing and are
// left out. The likeness is the share of the remaining cell pairs whose
// types are equal. A stretch counts only if its columns are not all alike (a
// plain corridor matches every other plain corridor of its height), and a
// pair only if it leaves at least STRETCH_OPEN_CELLS cells, as many as a
// corridor three rings high along the whole stretch (a goal wall in solid
// ground, or the end of a corridor, is much the same in every level).
constexpr std::size_t STRETCH_COLUMNS = 24;
constexpr std::size_t STRETCH_OPEN_CELLS = 3 * STRETCH_COLUMNS;
constexpr std::int64_t STRETCH_RING_SHIFT = 6;

// Columns whose stretch starting there holds some change along the ring.
std::vector<bool> varied_stretches(const LevelText& level) {
  const std::size_t n = level.num_p;
  std::vector<bool> change(n, false);  // column p differs from column p + 1
  for (std::size_t p = 0; p < n; ++p) {
    for (std::size_t r = 0; r < level.num_r && !change[p]; ++r) {
      change[p] = level.at(r, p) != level.at(r, (p + 1) % n);
    }
  }
  std::vector<bool> varied(n, false);
  for (std::size_t p = 0; p < n; ++p) {
    for (std::size_t i = 0; i + 1 < STRETCH_COLUMNS && !varied[p]; ++i) varied[p] = change[(p + i) % n];
  }
  return varied;
}

// The whole level is sampled at the middle of each of these bins, spread
// evenly in radius over the level at rest and evenly around the ring.
constexpr std::size_t RADIAL_BINS = 48;
constexpr std::size_t ANGULAR_BINS = 360;

// What the eye sees in each bin: the goal is drawn transparent, like an open cell.
std::vector<TileType> picture(const LevelText& level) {
  std::vector<TileType> bins(RADIAL_BINS * ANGULAR_BINS);
  for (std::size_t i = 0; i < RADIAL_BINS; ++i) {
    const auto r = static_cast<std::size_t>((static_cast<double>(i) + 0.5) / RADIAL_BINS * static_cast<double>(level.num_r));
    for (std::size_t j = 0; j < ANGULAR_BINS; ++j) {
      const auto p =
          static_cast<std::size_t>((static_cast<double>(j) + 0.5) / ANGULAR_BINS * static_cast<double>(level.num_p));
      const TileType t = level.at(r, p);
      bins[i * ANGULAR_BINS + j] = t == TileType::Goal ? TileType::Empty : t;
    }
  }
  return bins;
}

}  // namespace

Likeness most_alike_stretch(const LevelText& a, const LevelText& b, int b_number) {
  Likeness best;
  const std::vector<bool> varied_a = varied_stretches(a), varied_b = varied_stretches(b);
  const std::size_t na = a.num_p, nb = b.num_p;
  std::vector<std::uint32_t> equal(na), counted(na);
  for (std::int64_t shift = -STRETCH_RING_SHIFT; shift <= STRETCH_RING_SHIFT; ++shift) {
    const std::int64_t r_lo = std::max<std::int64_t>(0, -shift);
    const std::int64_t r_hi = std::min<std::int64_t>(static_cast<std::int64_t>(a.num_r),
                                                     static_cast<std::int64_t>(b.num_r) - shift);
    if (r_hi <= r_lo) continue;
    for (std::size_t offset = 0; offset < nb; ++offset) {
      // Column p of a against column p + offset of b.
      for (std::size_t p = 0; p < na; ++p) {
        std::uint32_t eq = 0, n = 0;
        const std::size_t q = (p + offset) % nb;
        for (std::int64_t r = r_lo; r < r_hi; ++r) {
          const TileType ta = a.at(static_cast<std::size_t>(r), p);
          const TileType tb = b.at(static_cast<std::size_t>(r + shift), q);
          if (ta == TileType::Ground && tb == TileType::Ground) continue;
          ++n;
          eq += ta == tb ? 1 : 0;
        }
        equal[p] = eq;
        counted[p] = n;
      }
      std::uint32_t eq = 0, n = 0;
      for (std::size_t i = 0; i < STRETCH_COLUMNS; ++i) eq += equal[i % na], n += counted[i % na];
      for (std::size_t p = 0; p < na; ++p) {
        const std::size_t q = (p + offset) % nb;
        if (varied_a[p] && varied_b[q] && n >= STRETCH_OPEN_CELLS) {
          const double share = static_cast<double>(eq) / n;
          if (share > best.share) best = {share, b_number, p, q, shift};
        }
        eq += equal[(p + STRETCH_COLUMNS) % na] - equal[p];
        n += counted[(p + STRETCH_COLUMNS) % na] - counted[p];
      }
    }
  }
  return best;
}

// Bins where both pictures show ground say nothing and are left out; the
// likeness is the share of the others that show the same in both.
LevelLikeness whole_level_likeness(const LevelText& a, const LevelText& b, int b_number) {
  const std::vector<TileType> pa = picture(a), pb = picture(b);
  LevelLikeness best{0.0, b_number, 0.0};
  for (std::size_t turn = 0; turn < ANGULAR_BINS; ++turn) {
    std::uint32_t eq = 0, n = 0;
    for (std::size_t i = 0; i < RADIAL_BINS; ++i) {
      for (std::size_t j = 0; j < ANGULAR_BINS; ++j) {
        const TileType ta = pa[i * ANGULAR_BINS + j];
        const TileType tb = pb[i * ANGULAR_BINS + (j + turn) % ANGULAR_BINS];
        if (ta == TileType::Ground && tb == TileType::Ground) continue;
        ++n;
        eq += ta == tb ? 1 : 0;
      }
    }
    const double share = n > 0 ? static_cast<double>(eq) / n : 0.0;
    if (share > best.share) best = {share, b_number, 360.0 * static_cast<double>(turn) / ANGULAR_BINS};
  }
  return best;
}
