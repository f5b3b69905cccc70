#include "jump_windows.h"

#include <algorithm>
#include <cmath>


const std::uint32_t FULL_JUMP_UPDATES = static_cast<std::uint32_t>(
    std::ceil(PlayerSettings{}.max_jump_time * UPDATES_PER_SECOND - 1e-3f));

JumpJudge::JumpJudge(const TileSet& tiles, const std::vector<ReplayEvent>& events, const Trace& trace,
                     const std::vector<int>* targets)
    : tiles_(tiles), events_(events), trace_(trace), presses_(presses_of(events, trace.updates)), floors_(tiles) {
  if (targets != nullptr && targets->size() == presses_.size()) {
    planned_landing_ = *targets;
    return;
  }
  for (std::size_t k = 0; k < presses_.size(); ++k) {
    planned_landing_.push_back(landing(k, presses_[k].at, presses_[k].hold).floor);
  }
}

JumpJudge::Verdict JumpJudge::judge(std::size_t k, std::uint32_t at, std::uint32_t hold) const {
  const Landing l = landing(k, at, hold);
  if (l.died) return Verdict::Dies;
  return l.floor == planned_landing_[k] ? Verdict::Lands : Verdict::Strays;
}

// The plan with press k moved to `at` and its key let go in update `up`.
std::vector<ReplayEvent> JumpJudge::moved(std::size_t k, std::uint32_t at, std::uint32_t up) const {
  const Press& press = presses_[k];
  std::vector<ReplayEvent> plan = events_;
  plan[press.down].update = at;
  if (press.up < plan.size()) plan[press.up].update = up;
  by_update(plan);
  return plan;
}

std::uint32_t JumpJudge::full_hold(std::size_t k, std::uint32_t at) const {
  const auto key = std::make_pair(k, at);
  if (const auto it = full_holds_.find(key); it != full_holds_.end()) return it->second;
  // Held until the next press, the key starts the jump in the first update
  // that allows one: at once on a floor, on landing in the air.
  const std::uint32_t from = std::min(at, presses_[k].at);
  std::uint32_t started = at;
  if (from < trace_.before.size()) {
    const std::vector<ReplayEvent> plan = moved(k, at, std::max(at + 1, next_press(k) - 1));
    play_from(tiles_, trace_.before[from], from, plan, at + NO_JUMP_UPDATES,
              [&](const LevelRun& run, std::uint32_t u) {
                if (u < at || run.player.jump_time == 0.0f) return false;
                started = u;
                return true;
              });
  }
  return full_holds_[key] = started - at + FULL_JUMP_UPDATES;
}

std::uint32_t JumpJudge::next_press(std::size_t k) const {
  return k + 1 < presses_.size() ? presses_[k + 1].at : trace_.updates + JUMP_HORIZON_UPDATES;
}

// Each press stays after the previous release and after the segment's start.
std::uint32_t JumpJudge::earliest_press(std::size_t k) const {
  if (k == 0) return not_before_;
  const Press& before = presses_[k - 1];
  return std::max(not_before_, before.at + before.hold + 1);
}

// Up to the update before the next press, so that the next press finds the key up.
std::uint32_t JumpJudge::longest_hold_before_next(std::size_t k, std::uint32_t at) const {
  const std::uint32_t next = next_press(k);
  return at + 1 < next ? next - 1 - at : 0;
}

std::uint32_t JumpJudge::longest_hold(std::size_t k, std::uint32_t at) const {
  if (presses_[k].up >= events_.size()) return full_hold(k, at);  // the key never comes up
  return std::min(full_hold(k, at), longest_hold_before_next(k, at));
}

std::uint32_t JumpJudge::route_hold(std::size_t k, std::uint32_t at) const {
  return std::clamp<std::uint32_t>(presses_[k].hold, 1, std::max<std::uint32_t>(1, longest_hold(k, at)));
}

// Some hold lands a press at `at` where the plan's jump lands; tries holds
// nearest the plan's first. `died` tells whether any hold tried killed. With
// `only_full_hold`, the key is held for a full jump (or up to the next
// press), and no other hold is tried.
bool JumpJudge::lands_with_some_hold(std::size_t k, std::uint32_t at, bool& died, bool only_full_hold) const {
  died = false;
  const std::int64_t longest = std::max<std::uint32_t>(1, longest_hold(k, at));
  if (only_full_hold) {
    const Verdict v = judge(k, at, static_cast<std::uint32_t>(longest));
    died = v == Verdict::Dies;
    return v == Verdict::Lands;
  }
  const std::int64_t start = route_hold(k, at);
  for (std::int64_t step = 0; step < longest; ++step) {
    for (const std::int64_t h : {start - step, start + step}) {
      if (h < 1 || h > longest || (step == 0 && h != start)) continue;
      const Verdict v = judge(k, at, static_cast<std::uint32_t>(h));
      if (v == Verdict::Lands) return true;
      died = died || v == Verdict::Dies;
    }
  }
  return false;
}

// The consecutive press updates, from `anchor` (relative to the route's
// press) outward, at which the press lands where the plan's jump lands.
bool JumpJudge::can_press(std::size_t k, std::int64_t u) const {
  const std::int64_t at = presses_[k].at;
  return u >= std::max<std::int64_t>(earliest_press(k), at - PRESS_SCAN_UPDATES) && u <= at + PRESS_SCAN_UPDATES &&
         longest_hold_before_next(k, static_cast<std::uint32_t>(u)) > 0;
}

Window JumpJudge::press_window(std::size_t k, std::int64_t anchor, bool only_full_hold) const {
  const std::int64_t at = presses_[k].at;
  bool died = false;
  if (!lands_with_some_hold(k, static_cast<std::uint32_t>(at + anchor), died, only_full_hold)) {
    return Window{0, -1, died, died};
  }
  Window w{anchor, anchor};
  while (can_press(k, at + w.lo - 1)) {
    if (!lands_with_some_hold(k, static_cast<std::uint32_t>(at + w.lo - 1), died, only_full_hold)) {
      w.death_below = died;
      break;
    }
    --w.lo;
  }
  while (can_press(k, at + w.hi + 1)) {
    if (!lands_with_some_hold(k, static_cast<std::uint32_t>(at + w.hi + 1), died, only_full_hold)) {
      w.death_above = died;
      break;
    }
    ++w.hi;
  }
  return w;
}

// The consecutive holds, from `from` outward, that land a press at `at`
// where the plan's jump lands.
Window JumpJudge::hold_window(std::size_t k, std::uint32_t at, std::uint32_t from) const {
  Window w{from, from};
  const std::uint32_t longest = longest_hold(k, at);
  while (w.lo > 1) {
    const Verdict v = judge(k, at, static_cast<std::uint32_t>(w.lo - 1));
    if (v != Verdict::Lands) {
      w.death_below = v == Verdict::Dies;
      break;
    }
    --w.lo;
  }
  while (w.hi < longest) {
    const Verdict v = judge(k, at, static_cast<std::uint32_t>(w.hi + 1));
    if (v != Verdict::Lands) {
      w.death_above = v == Verdict::Dies;
      break;
    }
    ++w.hi;
  }
  w.open_above = !w.death_above && w.hi >= static_cast<std::int64_t>(full_hold(k, at));
  return w;
}

// The widest run of holds that land a press at `at` where the plan's jump
// lands (the one with the plan's own hold, if that lands).
Window JumpJudge::best_holds(std::size_t k, std::uint32_t at) const {
  const std::uint32_t longest = longest_hold(k, at);
  const std::uint32_t mine = route_hold(k, at);
  if (longest == 0) return Window{mine, mine};
  if (judge(k, at, mine) == Verdict::Lands) return hold_window(k, at, mine);
  Window best{mine, mine - 1};
  for (std::uint32_t h = 1; h <= longest; ++h) {
    if (judge(k, at, h) != Verdict::Lands) continue;
    const Window w = hold_window(k, at, h);
    if (w.size() > best.size()) best = w;
    h = static_cast<std::uint32_t>(w.hi);
  }
  return best;
}

JumpFigures JumpJudge::measure(std::size_t k, std::uint32_t hold_through) const {
  const Press& press = presses_[k];
  JumpFigures f;
  f.at = f.aim_at = press.at;
  f.hold = f.aim_hold = press.hold;
  if (press.at < trace_.before.size()) {
    const PolarPoint at = trace_.before[press.at].run.player.position;
    f.r = at.r, f.p = at.p;
  }
  // The press, with the best hold for each update it falls on, from the
  // plan's own press (or the nearest that lands, should that one not).
  std::int64_t anchor = 0;
  bool found = false;
  for (std::int64_t d = 0; d <= PRESS_SCAN_UPDATES && !found; ++d) {
    for (const std::int64_t step : {-d, d}) {
      bool died = false;
      if (found || !can_press(k, press.at + step)) continue;
      if (lands_with_some_hold(k, static_cast<std::uint32_t>(press.at + step), died, false)) {
        found = true;
        anchor = step;
      }
    }
  }
  if (!found) {
    f.press = f.press_full_hold = NOWHERE;
    return f;
  }
  f.press = press_window(k, anchor, false);
  // The press again, held for a full jump: the simplest way to play it.
  f.press_full_hold = press_window(k, anchor, true);
  // The hold, with the plan's press.
  f.hold_window = hold_window(k, press.at, route_hold(k, press.at));
  // A careful player aims at the middle of the press window, and then at
  // the middle of the holds that land there.
  f.aim_at = static_cast<std::uint32_t>(press.at + (f.press.lo + f.press.hi) / 2);
  f.centred_hold = best_holds(k, f.aim_at);
  if (f.centred_hold.size() > 0) f.aim_hold = static_cast<std::uint32_t>((f.centred_hold.lo + f.centred_hold.hi) / 2);
  // A jump that dies held too short but lives held for a full jump has no
  // upper end to its hold window: the careful player holds it through, past
  // its end by the largest slip, as long as the key comes up before the next press.
  if (f.centred_hold.size() > 0 && f.centred_hold.death_below && f.centred_hold.open_above) {
    f.aim_hold = std::min(full_hold(k, f.aim_at) + hold_through, longest_hold_before_next(k, f.aim_at));
  }
  return f;
}

// Where press k, moved to `at` and held `hold` updates, brings the player:
// played from the press until the jump it starts has landed and the player
// has stood SETTLE_UPDATES, with every other key as the plan has it.
JumpJudge::Landing JumpJudge::landing(std::size_t k, std::uint32_t at, std::uint32_t hold) const {
  const std::uint32_t from = std::min(at, presses_[k].at);
  if (from >= trace_.before.size()) return {};
  const std::vector<ReplayEvent> plan = moved(k, at, at + hold);
  bool jumped = false;
  std::uint32_t landed = 0;
  Landing l;
  const Ending ending = play_from(tiles_, trace_.before[from], from, plan, at + JUMP_HORIZON_UPDATES,
                                  [&](const LevelRun& run, std::uint32_t u) {
                                    if (u < at) return false;
                                    const Player& pl = run.player;
                                    if (pl.jump_time > 0.0f) jumped = true;
                                    if (!jumped) return u >= at + NO_JUMP_UPDATES;
                                    if (landed == 0 && standing(pl)) {
                                      landed = u;
                                      l.floor = floors_.under(pl.position);
                                    }
                                    return landed != 0 && u >= landed + SETTLE_UPDATES;
                                  });
  l.died = ending == Ending::Died;
  return l;
}
