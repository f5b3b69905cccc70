// A level's jumps in a few figures: how many can kill, how many of those
// come between two checkpoints at most, and the median and tightest of their
// press and release windows. Used by measure_levels and its tests.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "jump_windows.h"

struct WindowStats {
  std::uint32_t counted = 0;         // windows in the median and the tightest
  std::optional<double> median;      // none when nothing was counted
  std::optional<std::uint32_t> tightest;
  std::uint32_t empty = 0;           // deadly jumps for which no such window exists
  std::uint32_t open = 0;            // deadly jumps whose window stays open above
};

struct JumpSummary {
  std::uint32_t deadly = 0;       // jumps a mistimed press or release kills
  std::uint32_t longest_run = 0;  // the most deadly jumps pressed in one segment
  WindowStats press;              // deadly press windows, with the best hold
  WindowStats press_full_hold;    // the same with the key held for a full jump
  // Deadly release windows (the holds with the press in the middle of its
  // window) that close above; those that run to a full jump are open.
  WindowStats release;
};

// `segment_starts`: the update each segment of the route starts in, ascending.
JumpSummary summarise(const std::vector<JumpFigures>& jumps, const std::vector<std::uint32_t>& segment_starts);
