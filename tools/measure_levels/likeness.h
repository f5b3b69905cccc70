// How alike two levels look: the most alike pair of short stretches (24
// neighbouring columns over all rings) and the two whole levels as the
// screen shows them. Used by measure_levels; the rules are in tools/README.md.
#pragma once

#include <cstddef>
#include <cstdint>

#include "level_text.h"

struct Likeness {
  double share = 0.0;
  int other = 0;  // the other level's number
  std::size_t p = 0, other_p = 0;  // first columns of the two stretches
  std::int64_t shift = 0;  // the other level's ring index minus this level's
};

// The most alike pair of stretches of `a` and `b` (level number `b_number`).
Likeness most_alike_stretch(const LevelText& a, const LevelText& b, int b_number);

struct LevelLikeness {
  double share = 0.0;
  int other = 0;  // the other level's number
  double turn_degrees = 0.0;  // how far the other level is turned to match best, clockwise
};

// The two levels drawn at rest in the same window, one turned against the
// other as far as makes them most alike.
LevelLikeness whole_level_likeness(const LevelText& a, const LevelText& b, int b_number);
