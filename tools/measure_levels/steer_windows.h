// Steering in the air: a run key pressed or let go while the player falls or
// jumps moves where it comes down. The window of such an event is the run of
// updates it may move to, each way from the plan's, with the player still
// coming down alive on the floor the plan's fall lands on; a careful player
// steers at the middle of it, as it presses at the middle of a jump's
// windows. Used by the slip trials of measure_levels.
#pragma once

#include <cstdint>
#include <vector>

#include "jump_windows.h"
#include "plan_play.h"

struct SteerWindow {
  std::uint32_t at = 0;  // the plan's update for the event, before aiming
  KeyCode key = 0;
  bool down = false;
  Window window;  // updates it may move, relative to `at`
  std::uint32_t aim = 0;
};

// Moves every run-key event that `plan` makes in the air in updates
// [from, to) to the middle of its window, one after the other, each measured
// in the plan steered so far, and never before `from`. Plays at most
// `horizon` updates. Returns the windows.
std::vector<SteerWindow> aim_steering(const TileSet& tiles, std::vector<ReplayEvent>& plan, std::uint32_t from,
                                      std::uint32_t to, std::uint32_t horizon);
