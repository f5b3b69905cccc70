/*
 * Boils a level's jumps down to counts, medians and minimums. One pass skips jumps that aren't
 * deadly and gathers the others' window sizes into three lists, counting empty and open windows
 * apart. stats_of then sorts its own copy of each list.
 */
#include "jump_summary.h"

#include <algorithm>

namespace {

WindowStats stats_of(std::vector<std::uint32_t> sizes, std::uint32_t empty, std::uint32_t open) {
  WindowStats s;
  s.counted = static_cast<std::uint32_t>(sizes.size());
  s.empty = empty;
  s.open = open;
  if (sizes.empty()) return s;
  std::sort(sizes.begin(), sizes.end());
  const std::size_t n = sizes.size();
  // For odd n both indices name the middle element; sizes 3, 5, 8, 9 give (5 + 8) / 2 = 6.5.
  s.median = (static_cast<double>(sizes[(n - 1) / 2]) + static_cast<double>(sizes[n / 2])) / 2.0;
  s.tightest = sizes.front();
  return s;
}

}  // namespace

JumpSummary summarise(const std::vector<JumpFigures>& jumps, const std::vector<std::uint32_t>& segment_starts) {
  JumpSummary s;
  std::vector<std::uint32_t> press, full, release;
  std::uint32_t full_empty = 0, release_empty = 0, release_open = 0;
  std::vector<std::uint32_t> per_segment(segment_starts.size(), 0);
  for (const JumpFigures& f : jumps) {
    if (!f.deadly()) continue;
    ++s.deadly;
    const auto after = std::upper_bound(segment_starts.begin(), segment_starts.end(), f.at);
    // With starts 0, 100, 250, a press at 100 counts in segment 1; one before the first start
    // joins no segment.
    if (after != segment_starts.begin()) ++per_segment[static_cast<std::size_t>(after - segment_starts.begin()) - 1];
    if (f.press.deadly()) press.push_back(f.press.size());
    // An empty window is no window at all, not the tightest one.
    if (f.press_full_hold.size() == 0) {
      ++full_empty;
    } else if (f.press_full_hold.deadly()) {
      full.push_back(f.press_full_hold.size());
    }
    // This skips the rest of the body, so the press windows must be handled before it.
    if (!f.centred_hold.deadly()) continue;
    if (f.centred_hold.size() == 0) {
      ++release_empty;
    } else if (f.centred_hold.open_above) {
      ++release_open;
    } else {
      release.push_back(f.centred_hold.size());
    }
  }
  s.press = stats_of(press, 0, 0);
  s.press_full_hold = stats_of(full, full_empty, 0);
  s.release = stats_of(release, release_empty, release_open);
  // Without segments there is no maximum to dereference.
  s.longest_run = per_segment.empty() ? 0 : *std::max_element(per_segment.begin(), per_segment.end());
  return s;
}
