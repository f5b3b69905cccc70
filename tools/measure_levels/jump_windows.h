// The window search: for each press of the jump key in a plan, how far the
// press may move and how long the key may be held while the jump still lands
// where the plan's jump lands, every other key played as the plan plays it;
// and where a careful player aims it (the middle of those windows). Used by
// measure_levels and its tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "plan_play.h"

// A jump lasts 0.35 s: from the update it starts in, the key held this many
// updates or longer makes the same full jump.
extern const std::uint32_t FULL_JUMP_UPDATES;
// How far from the route's press the press is moved, each way, at most.
inline constexpr std::uint32_t PRESS_SCAN_UPDATES = 60;
// A press is judged by where the jump it starts lands: alive on the floor
// the plan's jump lands on (a run of floor cells along a ring, see floors()),
// alive elsewhere (a hop short of a pit, a climb that falls back), or dead.
// The judging ends when the player has stood SETTLE_UPDATES after the landing,
// when no jump has started NO_JUMP_UPDATES after the press, or after
// JUMP_HORIZON_UPDATES.
inline constexpr std::uint32_t SETTLE_UPDATES = 12;         // 0.1 s: runs 0.75 cells
inline constexpr std::uint32_t NO_JUMP_UPDATES = 60;        // 0.5 s
inline constexpr std::uint32_t JUMP_HORIZON_UPDATES = 600;  // 5 s: long enough to fall through any level

// A run of consecutive values around the route's own that land, and whether
// each end was set by a death (rather than by a stray landing or the scan's
// limits). For holds, `open_above` says the window runs up to a full jump
// with no death above: any longer hold makes the same jump.
struct Window {
  std::int64_t lo = 0, hi = 0;  // inclusive
  bool death_below = false, death_above = false;
  bool open_above = false;
  std::uint32_t size() const { return hi < lo ? 0 : static_cast<std::uint32_t>(hi - lo + 1); }
  bool deadly() const { return death_below || death_above; }
};

// An empty window whose ends are deaths: no press (or hold) lands.
inline constexpr Window NOWHERE{0, -1, true, true, false};

struct JumpFigures {
  std::uint32_t at = 0, hold = 0;  // the route's
  Window press;  // updates the press may move, relative to the route's, with the best hold
  Window press_full_hold;  // the same with the key held for a full jump
  Window hold_window;  // hold lengths, with the route's press
  Window centred_hold;  // hold lengths, with the press in the middle of its window
  std::uint32_t aim_at = 0, aim_hold = 0;  // where a careful player aims
  float r = 0.0f, p = 0.0f;  // where the route's press finds the player

  // A mistimed press or release of this jump kills.
  bool deadly() const { return press.deadly() || hold_window.deadly() || centred_hold.deadly(); }
};

// Measures the presses of a plan one by one, with every other event kept.
class JumpJudge {
 public:
  // `targets`: the floor each press must land on, when not where the plan's
  // own presses land (a plan being aimed keeps the route's landings).
  JumpJudge(const TileSet& tiles, const std::vector<ReplayEvent>& events, const Trace& trace,
            const std::vector<int>* targets = nullptr);

  const std::vector<Press>& presses() const { return presses_; }
  const std::vector<int>& planned_landings() const { return planned_landing_; }

  // What a press does: kills, lands the player alive somewhere else than the
  // plan's jump lands, or lands it alive where the plan's jump lands.
  enum class Verdict { Dies, Strays, Lands };
  Verdict judge(std::size_t k, std::uint32_t at, std::uint32_t hold) const;

  // No press is moved before this update (the start of a segment).
  void not_before(std::uint32_t update) { not_before_ = update; }

  // The hold past which a longer one changes nothing for press k made at
  // `at`: a full jump from the update the jump starts in, which for a press
  // in the air (or in the cooldown after a jump) comes after the press.
  std::uint32_t full_hold(std::size_t k, std::uint32_t at) const;
  // The longest hold tried: a full one, or up to the update before the next press.
  std::uint32_t longest_hold(std::size_t k, std::uint32_t at) const;

  // The windows of press k, and the careful player's aim; a jump that needs
  // a full one is aimed held `hold_through` updates past it.
  JumpFigures measure(std::size_t k, std::uint32_t hold_through) const;

 private:
  struct Landing {
    bool died = false;
    int floor = -1;  // the floor run landed on; -1 for none (no jump, or the goal)
  };
  Landing landing(std::size_t k, std::uint32_t at, std::uint32_t hold) const;
  std::vector<ReplayEvent> moved(std::size_t k, std::uint32_t at, std::uint32_t up) const;

  std::uint32_t next_press(std::size_t k) const;
  std::uint32_t earliest_press(std::size_t k) const;
  std::uint32_t longest_hold_before_next(std::size_t k, std::uint32_t at) const;
  std::uint32_t route_hold(std::size_t k, std::uint32_t at) const;

  // The press may fall on update u: inside the scan, after the previous
  // release and the segment's start, before the next press.
  bool can_press(std::size_t k, std::int64_t u) const;
  bool lands_with_some_hold(std::size_t k, std::uint32_t at, bool& died, bool only_full_hold) const;
  Window press_window(std::size_t k, std::int64_t anchor, bool only_full_hold) const;
  Window hold_window(std::size_t k, std::uint32_t at, std::uint32_t from) const;
  Window best_holds(std::size_t k, std::uint32_t at) const;

  const TileSet& tiles_;
  const std::vector<ReplayEvent>& events_;
  const Trace& trace_;
  std::vector<Press> presses_;
  FloorIndex floors_;
  std::vector<int> planned_landing_;  // where each press of the plan lands
  std::uint32_t not_before_ = 0;
  mutable std::map<std::pair<std::size_t, std::uint32_t>, std::uint32_t> full_holds_;
};
