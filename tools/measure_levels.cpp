// Measures how each level plays, from the route that solve_levels found and
// committed (tests/replays/level_NN.txt), with the game's own Player, TileSet
// and key-state rules at 120 updates a second. Prints one Markdown table, a
// line per level (the figures are explained in tools/README.md):
//
//   time, jumps, red passes, worst retry  as solve_levels reports them;
//   deadly jumps        jumps of the route whose mistimed press or hold kills;
//   press, hold         the tightest press and hold windows among them (the
//                       press with the best hold and held for a full jump,
//                       the hold with the route's press and with the press
//                       in the middle of its window);
//   ±2 survival         the share of seeded trials in which a player who aims
//                       at the middle of every window and misses each key
//                       event by up to 2 updates either way lives through
//                       every segment (checkpoint to checkpoint), and the
//                       worst segment;
//   most similar        the most alike pair of 24-cell stretches between this
//                       level and another;
//   landing, pit        the narrowest floor the route lands on and red pit it
//                       passes over, in pixels on screen;
//   under text          updates of the route in which the marker lies under the
//                       caption or the tutorial line.
//
// Usage, from the source directory:
//   measure_levels [--jumps] [--trials N] [LEVEL_NUMBER...]   (default 1 to 10)
// --jumps also lists every jump of every route with its windows. Fails if a
// route does not reach its goal settled or leaves the player inside a
// blocking cell. Deterministic: the trials draw from fixed seeds.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/fatal.h"
#include "core/keys.h"
#include "drawing/glyph_cache.h"
#include "level_run.h"
#include "level_screen.h"
#include "level_text.h"
#include "muted_sound.h"
#include "replay.h"
#include "route_trace.h"
#include "world/tile_set.h"

namespace {

constexpr float UPDATES_PER_SECOND = 120.0f;

// ---------------------------------------------------------------------------
// Playing a plan (key events) from a moment of a route.

// The state before an update: the level run and the keys, aged, before the
// update's events reach them.
struct Moment {
  LevelRun run;
  KeyMap keys;
};

// The moments before every update of a plan played from the start, up to
// and including the update after the goal (or the last one played).
struct Trace {
  std::vector<Moment> before;  // before[u]: the moment before update u
  bool reached_goal = false;
  std::uint32_t updates = 0;  // updates played, the goal's included
  // Updates in which a new checkpoint cell was stored: each ends a segment.
  std::vector<std::uint32_t> stored;
};

Trace trace_plan(const TileSet& tiles, const std::vector<ReplayEvent>& events,
                 std::uint32_t max_updates) {
  Trace trace;
  Moment now{LevelRun{}, run_keys()};
  ReplayCursor cursor{&events};
  trace.before.reserve(max_updates + 1);
  for (std::uint32_t u = 0; u < max_updates; ++u) {
    trace.before.push_back(now);
    cursor.feed(u, now.keys);
    const bool had = now.run.checkpoint_set;
    const CheckpointCell was = now.run.checkpoint;
    now.run.step(LEVEL_RUN_DT, now.keys, tiles);
    age_keys(now.keys);
    if (now.run.checkpoint_set && (!had || !(was == now.run.checkpoint))) trace.stored.push_back(u);
    if (now.run.goal_reached) {
      trace.reached_goal = true;
      trace.updates = u + 1;
      trace.before.push_back(now);
      return trace;
    }
  }
  trace.updates = max_updates;
  trace.before.push_back(now);
  return trace;
}

void by_update(std::vector<ReplayEvent>& events) {
  std::stable_sort(events.begin(), events.end(),
                   [](const ReplayEvent& a, const ReplayEvent& b) { return a.update < b.update; });
}

// What a play from a moment shows when it stops.
enum class Ending { Died, Stopped, Reached };

// Plays `events` (sorted by update; those before `from` are ignored) from
// the moment before update `from`, until a death, until `done(run, u)` says
// the play has got where it should (after update u), or until update `until`.
Ending play_from(const TileSet& tiles, const Moment& start, std::uint32_t from,
                 const std::vector<ReplayEvent>& events, std::uint32_t until,
                 const std::function<bool(const LevelRun&, std::uint32_t)>& done,
                 LevelRun* last = nullptr, std::uint32_t* ended_in = nullptr) {
  LevelRun local;
  LevelRun& run = last != nullptr ? *last : local;
  run = start.run;
  KeyMap keys = start.keys;
  ReplayCursor cursor{&events};
  cursor.next = static_cast<std::size_t>(
      std::lower_bound(events.begin(), events.end(), from,
                       [](const ReplayEvent& e, std::uint32_t u) { return e.update < u; }) -
      events.begin());
  const std::uint32_t deaths = run.deaths;
  for (std::uint32_t u = from; u < until; ++u) {
    cursor.feed(u, keys);
    run.step(LEVEL_RUN_DT, keys, tiles);
    age_keys(keys);
    if (ended_in != nullptr) *ended_in = u;
    if (run.deaths != deaths) return Ending::Died;
    if (run.goal_reached || done(run, u)) return Ending::Reached;
  }
  return Ending::Stopped;
}

// ---------------------------------------------------------------------------
// Jump windows.

// One press of the jump key in a plan: the update its down event reaches the
// keys, and how many updates later its up event does.
struct Press {
  std::size_t down = 0;  // index of the down event in the plan
  std::size_t up = 0;    // index of the up event, or the plan's size when it never comes
  std::uint32_t at = 0;
  std::uint32_t hold = 0;
};

std::vector<Press> presses_of(const std::vector<ReplayEvent>& events, std::uint32_t end) {
  std::vector<Press> presses;
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (events[i].key != KEY_SPACE || !events[i].down) continue;
    Press press{i, events.size(), events[i].update, end - events[i].update};
    for (std::size_t j = i + 1; j < events.size(); ++j) {
      if (events[j].key == KEY_SPACE && !events[j].down) {
        press.up = j;
        press.hold = events[j].update - press.at;
        break;
      }
    }
    presses.push_back(press);
  }
  return presses;
}

// A jump lasts 0.35 s: held 42 updates or longer, the key makes the same
// full jump.
const std::uint32_t FULL_HOLD_UPDATES = static_cast<std::uint32_t>(
    std::ceil(PlayerSettings{}.max_jump_time * UPDATES_PER_SECOND - 1e-3f));
// How far past a full jump the careful player holds a jump that needs a full
// one: the largest slip of a key event (see slipped()).
constexpr std::uint32_t HOLD_THROUGH_UPDATES = 2;
// How far from the route's press the press is moved, each way, at most.
constexpr std::uint32_t PRESS_SCAN_UPDATES = 60;
// A press is judged by where the jump it starts lands: alive on the floor
// the plan's jump lands on (a run of floor cells along a ring, see floors()),
// alive elsewhere (a hop short of a pit, a climb that falls back), or dead.
// The other keys are played as the plan plays them. The judging ends when the
// player has stood SETTLE_UPDATES after the landing, when no jump has
// started NO_JUMP_UPDATES after the press, or after JUMP_HORIZON_UPDATES.
constexpr std::uint32_t SETTLE_UPDATES = 12;  // 0.1 s: runs 0.75 cells
constexpr std::uint32_t NO_JUMP_UPDATES = 60;  // 0.5 s
constexpr std::uint32_t JUMP_HORIZON_UPDATES = 600;  // 5 s: long enough to fall through any level

// A run of consecutive values around the route's own that live, and whether
// each end was set by a death (rather than by the scan's limits).
struct Window {
  std::int64_t lo = 0, hi = 0;  // inclusive
  bool death_below = false, death_above = false;
  std::uint32_t size() const { return hi < lo ? 0 : static_cast<std::uint32_t>(hi - lo + 1); }
  bool deadly() const { return death_below || death_above; }
};

struct JumpFigures {
  std::uint32_t at = 0, hold = 0;  // the route's
  Window press;  // updates the press may move, relative to the route's, with the best hold
  Window press_full_hold;  // the same with the key held for a full jump
  Window hold_window;  // hold lengths, with the route's press
  Window centred_hold;  // hold lengths, with the press in the middle of its window
  std::uint32_t aim_at = 0, aim_hold = 0;  // where a careful player aims
  float r = 0.0f, p = 0.0f;  // where the route's press finds the player
};

// Measures the presses of a plan one by one, with every other event kept.
class JumpJudge {
 public:
  // `targets`: the floor each press must land on, when not where the plan's
  // own presses land (a plan being aimed keeps the route's landings).
  JumpJudge(const TileSet& tiles, const std::vector<ReplayEvent>& events, const Trace& trace,
            const std::vector<int>* targets = nullptr)
      : tiles_(tiles), events_(events), trace_(trace), presses_(presses_of(events, trace.updates)) {
    const LevelText level{tiles.num_r(), tiles.num_p(), tiles.tiles};
    floor_of_.assign(level.num_r * level.num_p, -1);
    const std::vector<CellRun> runs = floors(level);
    for (std::size_t i = 0; i < runs.size(); ++i) {
      for (std::size_t c = 0; c < runs[i].cells; ++c) {
        floor_of_[runs[i].r_idx * level.num_p + (runs[i].first_p + c) % level.num_p] = static_cast<int>(i);
      }
    }
    if (targets != nullptr && targets->size() == presses_.size()) {
      planned_landing_ = *targets;
      return;
    }
    for (std::size_t k = 0; k < presses_.size(); ++k) {
      planned_landing_.push_back(landing(k, presses_[k].at, presses_[k].hold).floor);
    }
  }

  const std::vector<Press>& presses() const { return presses_; }
  const std::vector<int>& planned_landings() const { return planned_landing_; }

  // What a press does: kills, lands the player alive somewhere else than the
  // plan's jump lands, or lands it alive where the plan's jump lands.
  enum class Verdict { Dies, Strays, Lands };

  Verdict judge(std::size_t k, std::uint32_t at, std::uint32_t hold) const {
    const Landing l = landing(k, at, hold);
    if (l.died) return Verdict::Dies;
    return l.floor == planned_landing_[k] ? Verdict::Lands : Verdict::Strays;
  }

  // The latest update the press may fall on and the longest hold it may
  // have with it: both keys events stay before the next press.
  std::uint32_t next_press(std::size_t k) const {
    return k + 1 < presses_.size() ? presses_[k + 1].at : trace_.updates + JUMP_HORIZON_UPDATES;
  }
  std::uint32_t earliest_press(std::size_t k) const {
    if (k == 0) return not_before_;
    const Press& before = presses_[k - 1];
    return std::max(not_before_, before.at + before.hold + 1);
  }
  // No press is moved before this update (the start of a segment).
  void not_before(std::uint32_t update) { not_before_ = update; }
  std::uint32_t longest_hold(std::size_t k, std::uint32_t at) const {
    const std::uint32_t next = next_press(k);
    if (presses_[k].up >= events_.size()) return FULL_HOLD_UPDATES;
    return at + 1 < next ? std::min(FULL_HOLD_UPDATES, next - 1 - at) : 0;
  }
  // The same without the full jump's limit: the key may stay down past the
  // jump's end, up to the update before the next press.
  std::uint32_t longest_hold_before_next(std::size_t k, std::uint32_t at) const {
    const std::uint32_t next = next_press(k);
    if (presses_[k].up >= events_.size()) return FULL_HOLD_UPDATES + HOLD_THROUGH_UPDATES;
    return at + 1 < next ? next - 1 - at : 0;
  }
  std::uint32_t route_hold(std::size_t k) const { return std::min(presses_[k].hold, FULL_HOLD_UPDATES); }

  // Some hold lands a press at `at` where the plan's jump lands; tries holds
  // nearest the plan's first. `died` tells whether any hold tried killed.
  // With `only_full_hold`, the key is held for a full jump (or up to the
  // next press), and no other hold is tried.
  bool lands_with_some_hold(std::size_t k, std::uint32_t at, bool& died, bool only_full_hold = false) const {
    died = false;
    if (only_full_hold) {
      const Verdict v = judge(k, at, std::max<std::uint32_t>(1, longest_hold(k, at)));
      died = v == Verdict::Dies;
      return v == Verdict::Lands;
    }
    const std::int64_t longest = longest_hold(k, at);
    const std::int64_t start = std::clamp<std::int64_t>(route_hold(k), 1, std::max<std::int64_t>(longest, 1));
    for (std::int64_t step = 0; step <= FULL_HOLD_UPDATES; ++step) {
      for (const std::int64_t h : {start - step, start + step}) {
        if (h < 1 || h > longest || (step == 0 && h != start - step)) continue;
        const Verdict v = judge(k, static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(h));
        if (v == Verdict::Lands) return true;
        died = died || v == Verdict::Dies;
      }
    }
    return false;
  }

  // The consecutive holds, from `from` outward, that land a press at `at`
  // where the plan's jump lands.
  Window hold_window(std::size_t k, std::uint32_t at, std::uint32_t from) const {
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
    return w;
  }

  JumpFigures measure(std::size_t k) const {
    const Press& press = presses_[k];
    JumpFigures f;
    f.at = press.at;
    f.hold = press.hold;
    f.aim_at = press.at;
    f.aim_hold = press.hold;
    if (press.at < trace_.before.size()) {
      const PolarPoint at = trace_.before[press.at].run.player.position;
      f.r = at.r, f.p = at.p;
    }
    // The press, with the best hold for each update it falls on, from the
    // plan's own press (or the nearest that passes, should that one not).
    const std::int64_t earliest =
        std::max<std::int64_t>(earliest_press(k), static_cast<std::int64_t>(press.at) - PRESS_SCAN_UPDATES);
    const std::int64_t latest = static_cast<std::int64_t>(press.at) + PRESS_SCAN_UPDATES;
    const auto can_press = [&](std::int64_t at) {
      return at >= earliest && at <= latest && longest_hold(k, static_cast<std::uint32_t>(at)) > 0;
    };
    std::int64_t anchor = -1;
    bool died = false;
    for (std::int64_t d = 0; d <= PRESS_SCAN_UPDATES && anchor < 0; ++d) {
      for (const std::int64_t at : {press.at - d, press.at + d}) {
        if (anchor < 0 && can_press(at) && lands_with_some_hold(k, static_cast<std::uint32_t>(at), died)) anchor = at;
      }
    }
    if (anchor < 0) {
      f.press = Window{0, -1, true, true};
      return f;
    }
    f.press.lo = f.press.hi = anchor - press.at;
    while (can_press(press.at + f.press.lo - 1)) {
      if (!lands_with_some_hold(k, static_cast<std::uint32_t>(press.at + f.press.lo - 1), died)) {
        f.press.death_below = died;
        break;
      }
      --f.press.lo;
    }
    while (can_press(press.at + f.press.hi + 1)) {
      if (!lands_with_some_hold(k, static_cast<std::uint32_t>(press.at + f.press.hi + 1), died)) {
        f.press.death_above = died;
        break;
      }
      ++f.press.hi;
    }
    // The press again, held for a full jump: the simplest way to play it.
    f.press_full_hold.lo = f.press_full_hold.hi = anchor - press.at;
    {
      bool full_died = false;
      if (!lands_with_some_hold(k, static_cast<std::uint32_t>(anchor), full_died, true)) {
        f.press_full_hold = Window{0, -1, full_died, full_died};
      }
    }
    if (f.press_full_hold.size() > 0) {
      while (can_press(press.at + f.press_full_hold.lo - 1)) {
        if (!lands_with_some_hold(k, static_cast<std::uint32_t>(press.at + f.press_full_hold.lo - 1), died, true)) {
          f.press_full_hold.death_below = died;
          break;
        }
        --f.press_full_hold.lo;
      }
      while (can_press(press.at + f.press_full_hold.hi + 1)) {
        if (!lands_with_some_hold(k, static_cast<std::uint32_t>(press.at + f.press_full_hold.hi + 1), died, true)) {
          f.press_full_hold.death_above = died;
          break;
        }
        ++f.press_full_hold.hi;
      }
    }
    // The hold, with the plan's press.
    const std::uint32_t hold = std::max<std::uint32_t>(1, route_hold(k));
    f.hold_window = hold_window(k, press.at, hold);
    // A careful player aims at the middle of the press window, and then at
    // the middle of the holds that land there.
    f.aim_at = static_cast<std::uint32_t>(press.at + (f.press.lo + f.press.hi) / 2);
    f.centred_hold = best_holds(k, f.aim_at);
    if (f.centred_hold.size() > 0) f.aim_hold = static_cast<std::uint32_t>((f.centred_hold.lo + f.centred_hold.hi) / 2);
    // A jump that dies held too short but lives held for a full jump has no
    // upper end to its hold window: any hold past a full jump makes the same
    // jump, and the scan stops at a full jump only because nothing changes
    // beyond it. The careful player holds such a jump through, past its end
    // by the largest slip, as long as the key comes up before the next press.
    if (f.centred_hold.size() > 0 && f.centred_hold.death_below && !f.centred_hold.death_above &&
        f.centred_hold.hi >= static_cast<std::int64_t>(FULL_HOLD_UPDATES)) {
      f.aim_hold = std::min(FULL_HOLD_UPDATES + HOLD_THROUGH_UPDATES, longest_hold_before_next(k, f.aim_at));
    }
    return f;
  }

 private:
  // The widest run of holds that land a press at `at` where the plan's jump
  // lands (the one with the plan's own hold, if that lands).
  Window best_holds(std::size_t k, std::uint32_t at) const {
    const std::uint32_t longest = longest_hold(k, at);
    const std::uint32_t mine = std::clamp<std::uint32_t>(route_hold(k), 1, std::max<std::uint32_t>(longest, 1));
    if (longest == 0) return Window{mine, mine};
    if (judge(k, at, mine) == Verdict::Lands) return hold_window(k, at, mine);
    Window best{mine, mine - 1};
    for (std::uint32_t h = 1; h <= longest; ++h) {
      if (judge(k, at, h) != Verdict::Lands) continue;
      const Window w = hold_window(k, at, h);
      if (w.size() > best.size() || best.hi < best.lo) best = w;
      h = static_cast<std::uint32_t>(w.hi);
    }
    return best;
  }

  const TileSet& tiles_;
  const std::vector<ReplayEvent>& events_;
  const Trace& trace_;
  // Where press k, moved to `at` and held `hold` updates, brings the player:
  // played from the press until the jump it starts has landed and the player
  // has stood SETTLE_UPDATES, with every other key as the plan has it.
  struct Landing {
    bool died = false;
    int floor = -1;  // the floor run landed on; -1 for none (no jump, or the goal)
  };
  Landing landing(std::size_t k, std::uint32_t at, std::uint32_t hold) const {
    const Press& press = presses_[k];
    std::vector<ReplayEvent> plan = events_;
    plan[press.down].update = at;
    if (press.up < plan.size()) plan[press.up].update = at + hold;
    by_update(plan);
    const std::uint32_t from = std::min(at, press.at);
    if (from >= trace_.before.size()) return {};
    bool jumped = false;
    std::uint32_t landed = 0;
    Landing l;
    const Ending ending = play_from(tiles_, trace_.before[from], from, plan, at + JUMP_HORIZON_UPDATES,
                                    [&](const LevelRun& run, std::uint32_t u) {
                                      if (u < at) return false;
                                      const Player& pl = run.player;
                                      if (pl.jump_time > 0.0f) jumped = true;
                                      if (!jumped) return u >= at + NO_JUMP_UPDATES;
                                      if (landed == 0 && pl.jump_time == 0.0f && pl.velocity.v_r == 0.0f) {
                                        landed = u;
                                        l.floor = floor_under(pl.position);
                                      }
                                      return landed != 0 && u >= landed + SETTLE_UPDATES;
                                    });
    l.died = ending == Ending::Died;
    return l;
  }

  int floor_under(PolarPoint at) const {
    const auto r = static_cast<std::int64_t>(std::floor(at.r));
    if (r < 1 || r > static_cast<std::int64_t>(tiles_.num_r())) return -1;
    const TileIndices cell = tiles_.tile_indices(at.r, at.p);
    return floor_of_[static_cast<std::size_t>(r - 1) * tiles_.num_p() + static_cast<std::size_t>(cell.p_idx)];
  }

  std::vector<Press> presses_;
  std::vector<int> floor_of_;  // floor run of each cell, -1 for none (see floors())
  std::vector<int> planned_landing_;  // where each press of the plan lands
  std::uint32_t not_before_ = 0;
};

// ---------------------------------------------------------------------------
// Centred aim with a slip of up to ±2 updates on every key event.

constexpr std::int64_t SLIP_UPDATES = HOLD_THROUGH_UPDATES;
constexpr std::uint32_t DEFAULT_TRIALS = 300;
// A trial may take this much longer than the aimed plan to finish its segment.
constexpr std::uint32_t SEGMENT_SLACK_UPDATES = 120;

// splitmix64: a fixed, portable stream of numbers for the trials.
std::uint64_t mix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// The plan's events from update `from` on, each moved by a slip in
// [-SLIP_UPDATES, SLIP_UPDATES], never before `from`, and each key's events
// kept in their order a whole update apart.
std::vector<ReplayEvent> slipped(const std::vector<ReplayEvent>& plan, std::uint32_t from, std::uint64_t seed) {
  std::vector<ReplayEvent> out;
  std::map<KeyCode, std::int64_t> last;
  std::uint64_t state = seed;
  for (const ReplayEvent& e : plan) {
    if (e.update < from) continue;
    state = mix(state);
    const std::int64_t slip = static_cast<std::int64_t>(state % (2 * SLIP_UPDATES + 1)) - SLIP_UPDATES;
    std::int64_t u = std::max<std::int64_t>(from, static_cast<std::int64_t>(e.update) + slip);
    if (const auto it = last.find(e.key); it != last.end()) u = std::max(u, it->second + 1);
    last[e.key] = u;
    ReplayEvent moved = e;
    moved.update = static_cast<std::uint32_t>(u);
    out.push_back(moved);
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const ReplayEvent& a, const ReplayEvent& b) { return a.update < b.update; });
  return out;
}

struct Survival {
  double level = 0.0;          // share of trials that got through every segment
  double worst_segment = 2.0;  // share of trials through the hardest segment
  std::size_t worst_index = 0;  // its number, from 1
  std::size_t segments = 0;
  std::uint32_t strayed = 0;  // segment trials that lived but did not get through in time
  std::uint32_t on_fallback = 0;  // segments where the aimed plan does not fit, played as the route
  std::vector<std::uint32_t> starts;  // the update each segment starts in
  std::vector<double> shares;         // each segment's share of trials that lived
  std::vector<bool> as_route;         // each segment played as the route
  std::map<std::uint32_t, std::uint32_t> deaths_after;  // trial deaths by the last press of the plan before them
};

// The update each segment of a plan starts in: the first, and each after
// one that stored a new checkpoint.
std::vector<std::uint32_t> segment_starts(const Trace& trace) {
  std::vector<std::uint32_t> starts{0};
  for (const std::uint32_t u : trace.stored) starts.push_back(u + 1);
  return starts;
}

// Each segment runs from the start, or from where a checkpoint was stored,
// to the next checkpoint stored or the goal, and a trial of it lives when it
// gets there, or is still on its way SEGMENT_SLACK_UPDATES after the plan got
// there, without a death (a jump too short to climb a step strays, it does not
// die). Trial i of every segment draws from its own seed, and counts for the
// level when it lives through all segments.
Survival centred_survival(const TileSet& tiles, const std::vector<std::vector<ReplayEvent>>& aimed_plans,
                          const std::vector<ReplayEvent>& fallback, const Trace& trace,
                          const std::vector<std::uint32_t>& starts, int level, std::uint32_t trials) {
  std::vector<bool> all(trials, true);
  Survival s;
  s.segments = starts.size();
  for (std::size_t k = 0; k < starts.size(); ++k) {
    const std::uint32_t from = starts[k];
    const std::uint32_t end = k + 1 < starts.size() ? starts[k + 1] : trace.updates;
    const Moment& start = trace.before[from];
    const bool had = start.run.checkpoint_set;
    const CheckpointCell was = start.run.checkpoint;
    std::uint32_t ended_in = 0;
    const auto play = [&](const std::vector<ReplayEvent>& events) {
      return play_from(tiles, start, from, events, end + SEGMENT_SLACK_UPDATES,
                       [&](const LevelRun& run, std::uint32_t) {
                         return run.checkpoint_set && (!had || !(run.checkpoint == was));
                       }, nullptr, &ended_in);
    };
    const std::vector<ReplayEvent>& aimed = aimed_plans[k];
    // The aimed plan fits when it lives through the segment as a trial must:
    // a harmless hop aimed at the middle of its hold may carry the player
    // past a checkpoint the route stores, and that is no fault of the level.
    const bool aim_fits = play(aimed) != Ending::Died;
    if (!aim_fits) ++s.on_fallback;
    const std::vector<ReplayEvent>& plan = aim_fits ? aimed : fallback;
    std::uint32_t through = 0;
    for (std::uint32_t i = 0; i < trials; ++i) {
      const std::uint64_t seed = mix((static_cast<std::uint64_t>(level) << 40) ^ (k << 20) ^ i);
      const Ending ending = play(slipped(plan, from, seed));
      if (ending == Ending::Died) {
        all[i] = false;
        std::uint32_t press_at = 0;  // the plan's last press before the death, as planned
        for (const ReplayEvent& e : plan) {
          if (e.key == KEY_SPACE && e.down && e.update <= ended_in) press_at = e.update;
        }
        ++s.deaths_after[press_at];
      } else {
        ++through;
        if (ending == Ending::Stopped) ++s.strayed;
      }
    }
    const double share = static_cast<double>(through) / trials;
    s.starts.push_back(from);
    s.shares.push_back(share);
    s.as_route.push_back(!aim_fits);
    if (share < s.worst_segment || s.worst_index == 0) {
      s.worst_segment = share;
      s.worst_index = k + 1;
    }
  }
  s.level = static_cast<double>(std::count(all.begin(), all.end(), true)) / trials;
  return s;
}

// ---------------------------------------------------------------------------
// Stretches alike between levels.

// A stretch is 24 neighbouring angular columns of a level, over all its rings.
// Two stretches are compared ring by ring, each level's ring index shifted by
// up to STRETCH_RING_SHIFT rings against the other's (every level is entered
// at ring 20, so shift 0 lines them up by the entry ring), over the rings
// both have; cells where both are Ground say nothing and are left out. The
// likeness is the share of the remaining cell pairs whose types are equal. A
// stretch counts only if its columns are not all alike (a plain corridor
// matches every other plain corridor of its height), and a pair only if it
// leaves at least STRETCH_OPEN_CELLS cells, as many as a corridor three rings
// high along the whole stretch (a goal wall in solid ground, or the end of a
// corridor, is much the same in every level).
constexpr std::size_t STRETCH_COLUMNS = 24;
constexpr std::size_t STRETCH_OPEN_CELLS = 3 * STRETCH_COLUMNS;
constexpr std::int64_t STRETCH_RING_SHIFT = 6;

struct Likeness {
  double share = 0.0;
  int other = 0;  // the other level's number
  std::size_t p = 0, other_p = 0;  // first columns of the two stretches
  std::int64_t shift = 0;  // the other level's ring index minus this level's
};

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

Likeness most_alike(const LevelText& a, const LevelText& b, int b_number) {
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

// ---------------------------------------------------------------------------
// The route on screen.

struct ScreenFigures {
  double narrowest_landing_px = 1e9;
  std::size_t landing_r = 0, landing_p = 0, landing_cells = 0;
  double narrowest_pit_px = 1e9;
  std::size_t pit_r = 0, pit_p = 0, pit_cells = 0;
  std::uint32_t under_text = 0;  // updates with the marker under the caption or tutorial
};

// How far above a pit the player counts as passing over it: a free jump
// rises 5.1 rings.
constexpr std::size_t PIT_PASS_RINGS = 6;

ScreenFigures screen_figures(const LevelText& level, const Trace& trace, const std::vector<PixelBox>& text) {
  ScreenFigures f;
  const std::vector<CellRun> pits = red_pits(level), ground = floors(level);
  const auto run_at = [&level](const std::vector<CellRun>& runs, std::size_t r, std::size_t p) -> const CellRun* {
    for (const CellRun& run : runs) {
      if (run.r_idx == r && run.covers(p, level.num_p)) return &run;
    }
    return nullptr;
  };
  const auto cell_of = [&level](const Player& pl, std::size_t& r, std::size_t& p) {
    if (pl.position.r < 0.0f || pl.position.r >= static_cast<float>(level.num_r)) return false;
    r = static_cast<std::size_t>(std::floor(pl.position.r));
    const auto n = static_cast<std::int64_t>(level.num_p);
    p = static_cast<std::size_t>(((static_cast<std::int64_t>(std::floor(pl.position.p)) % n) + n) % n);
    return true;
  };
  bool was_airborne = false;
  for (std::uint32_t u = 1; u <= trace.updates && u < trace.before.size(); ++u) {
    const Player& pl = trace.before[u].run.player;  // after update u - 1
    if (pl.respawning) continue;
    if (marker_under_text(level.num_r, pl.position.r, text)) ++f.under_text;
    std::size_t r = 0, p = 0;
    if (!cell_of(pl, r, p)) continue;
    const bool standing = pl.velocity.v_r == 0.0f && pl.jump_time == 0.0f;
    if (standing && was_airborne && r > 0) {
      if (const CellRun* landing = run_at(ground, r - 1, p); landing && landing->width_px < f.narrowest_landing_px) {
        f.narrowest_landing_px = landing->width_px;
        f.landing_r = landing->r_idx, f.landing_p = landing->first_p, f.landing_cells = landing->cells;
      }
    }
    was_airborne = !standing;
    // Over a pit: open cells straight down to red, a few rings at most.
    for (std::size_t below = 1; below <= PIT_PASS_RINGS && below <= r; ++below) {
      const TileType t = level.at(r - below, p);
      if (t == TileType::Empty) continue;
      if (t == TileType::Deadly) {
        if (const CellRun* pit = run_at(pits, r - below, p); pit && pit->width_px < f.narrowest_pit_px) {
          f.narrowest_pit_px = pit->width_px;
          f.pit_r = pit->r_idx, f.pit_p = pit->first_p, f.pit_cells = pit->cells;
        }
      }
      break;
    }
  }
  return f;
}

// ---------------------------------------------------------------------------

struct LevelReport {
  int number = 0;
  bool ok = false;
  RouteFigures route;
  std::uint32_t updates = 0;
  std::vector<JumpFigures> jumps;
  std::uint32_t deadly = 0;
  std::uint32_t tightest_press = 0, tightest_hold = 0;  // 0: none deadly
  std::uint32_t tightest_centred_hold = 0;
  std::uint32_t tightest_press_full_hold = 0;
  Survival survival;
  Likeness alike;
  ScreenFigures screen;
};

LevelText level_of(const TileSet& tiles) { return LevelText{tiles.num_r(), tiles.num_p(), tiles.tiles}; }

LevelReport measure(int number, const TileSet& tiles, const std::vector<LevelText>& all, GlyphCache& glyphs,
                    std::uint32_t trials) {
  LevelReport rep;
  rep.number = number;
  const std::string name = level_name(number);
  const std::vector<ReplayEvent> events = load_replay("tests/replays/" + name + ".txt");
  // The route's own length: up to its goal, or three minutes.
  const Trace route = trace_plan(tiles, events, 180 * 120);
  rep.updates = route.updates;
  rep.route = trace_route(tiles, events, route.updates);
  rep.ok = route.reached_goal && rep.route.reaches_goal && rep.route.inside.updates == 0;

  const JumpJudge judge(tiles, events, route);
  for (std::size_t k = 0; k < judge.presses().size(); ++k) {
    const JumpFigures f = judge.measure(k);
    rep.jumps.push_back(f);
    if (f.press.deadly() || f.hold_window.deadly() || f.centred_hold.deadly()) ++rep.deadly;
    if (f.press.deadly() && (rep.tightest_press == 0 || f.press.size() < rep.tightest_press)) {
      rep.tightest_press = f.press.size();
    }
    if (f.press_full_hold.deadly() &&
        (rep.tightest_press_full_hold == 0 || f.press_full_hold.size() < rep.tightest_press_full_hold)) {
      rep.tightest_press_full_hold = f.press_full_hold.size();
    }
    if (f.hold_window.deadly() && (rep.tightest_hold == 0 || f.hold_window.size() < rep.tightest_hold)) {
      rep.tightest_hold = f.hold_window.size();
    }
    if (f.centred_hold.deadly() &&
        (rep.tightest_centred_hold == 0 || f.centred_hold.size() < rep.tightest_centred_hold)) {
      rep.tightest_centred_hold = f.centred_hold.size();
    }
  }
  // A careful player aims every jump at the middle of its windows. Segment
  // by segment, from where the route enters it, the jumps pressed in it are
  // aimed one after the other, each in the windows measured in the plan aimed
  // so far: a jump aimed a little later lands a little later, and what
  // follows it moves with it, but not past the segment's end.
  const std::vector<std::uint32_t> starts = segment_starts(route);
  std::vector<std::vector<ReplayEvent>> plans;
  for (std::size_t seg = 0; seg < starts.size(); ++seg) {
    const std::uint32_t end = seg + 1 < starts.size() ? starts[seg + 1] : route.updates;
    std::vector<ReplayEvent> aimed = events;
    Trace trace = route;
    for (std::size_t k = 0; k < judge.presses().size(); ++k) {
      // The presses of the segment, and those a trial that is late or has
      // strayed past the segment's end may still make before it is judged.
      if (judge.presses()[k].at < starts[seg] || judge.presses()[k].at >= end + SEGMENT_SLACK_UPDATES) continue;
      JumpJudge aiming(tiles, aimed, trace, &judge.planned_landings());
      aiming.not_before(starts[seg]);
      const JumpFigures f = aiming.measure(k);
      rep.jumps[k].aim_at = f.aim_at;
      rep.jumps[k].aim_hold = f.aim_hold;
      if (f.aim_at == f.at && f.aim_hold == f.hold) continue;
      const Press& press = aiming.presses()[k];
      aimed[press.down].update = f.aim_at;
      if (press.up < aimed.size()) aimed[press.up].update = f.aim_at + f.aim_hold;
      by_update(aimed);
      trace = trace_plan(tiles, aimed, route.updates + JUMP_HORIZON_UPDATES);
    }
    plans.push_back(std::move(aimed));
  }
  rep.survival = centred_survival(tiles, plans, events, route, starts, number, trials);

  const LevelText& mine = all[static_cast<std::size_t>(number - 1)];
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (static_cast<int>(i + 1) == number) continue;
    const Likeness l = most_alike(mine, all[i], static_cast<int>(i + 1));
    if (l.share > rep.alike.share) rep.alike = l;
  }
  rep.screen = screen_figures(mine, route, level_text_boxes(glyphs, static_cast<std::size_t>(number - 1)));
  return rep;
}

std::string window_span(const Window& w) {
  if (w.size() == 0) return "none";
  char text[64];
  std::snprintf(text, sizeof text, "%s%+lld..%+lld%s (%u)", w.death_below ? "*" : "", static_cast<long long>(w.lo),
                static_cast<long long>(w.hi), w.death_above ? "*" : "", w.size());
  return text;
}

void print_jumps(const LevelReport& rep) {
  std::printf("\n%s: every press of the jump key: where the route makes it (ring, cell), its update and hold; the press window, in updates "
              "from the route's press; the hold windows, in updates held, with the route's press and "
              "with the press in the middle of its window (an end marked * is set by a death, the others "
              "by the scan's limits); where the careful player aims\n",
              level_name(rep.number).c_str());
  for (std::size_t k = 0; k < rep.jumps.size(); ++k) {
    const JumpFigures& f = rep.jumps[k];
    std::printf("  %2zu  r %5.1f p %6.1f  at %5u hold %2u   press %-16s  (full hold %-16s)  hold %-14s  centred hold %-14s  aim %5u hold %2u\n",
                k + 1, f.r, f.p, f.at, f.hold, window_span(f.press).c_str(), window_span(f.press_full_hold).c_str(),
                window_span(f.hold_window).c_str(), window_span(f.centred_hold).c_str(), f.aim_at, f.aim_hold);
  }
  std::printf("  %u segment trials lived but strayed (got through no segment end in time)\n", rep.survival.strayed);
  std::printf("  segments (first update: share of trials that lived):");
  for (std::size_t k = 0; k < rep.survival.shares.size(); ++k) {
    std::printf(" %u: %.1f %%%s", rep.survival.starts[k], 100.0 * rep.survival.shares[k],
                rep.survival.as_route[k] ? " (as the route)" : "");
  }
  std::printf("\n  trial deaths, by the aimed press before them (update: deaths):");
  for (const auto& [at, n] : rep.survival.deaths_after) std::printf(" %u: %u", at, n);
  std::printf("\n");
}

std::string window_text(std::uint32_t updates) {
  if (updates == 0) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%u (%.0f ms)", updates, updates * 1000.0 / UPDATES_PER_SECOND);
  return text;
}

void print_table(const std::vector<LevelReport>& reports) {
  std::printf("| level | time (s) | jumps | red passes | worst retry (s) | deadly jumps | tightest press (best hold, full hold) | "
              "tightest hold (route's press, centred press) | ±2 survival (worst segment) | most similar stretch | narrowest landing (px) | "
              "narrowest pit (px) | under text (updates) |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
  for (const LevelReport& r : reports) {
    char survival[96];
    char fallback[48] = "";
    if (r.survival.on_fallback > 0) {
      std::snprintf(fallback, sizeof fallback, ", %u as the route", r.survival.on_fallback);
    }
    std::snprintf(survival, sizeof survival, "%.1f %% (%.1f %% in %zu of %zu%s)", 100.0 * r.survival.level,
                  100.0 * r.survival.worst_segment, r.survival.worst_index, r.survival.segments, fallback);
    char alike[96] = "-";
    if (r.alike.other != 0) {
      std::snprintf(alike, sizeof alike, "%.1f %% with %d (cells %zu / %zu, shift %+lld)", 100.0 * r.alike.share,
                    r.alike.other, r.alike.p, r.alike.other_p, static_cast<long long>(r.alike.shift));
    }
    char landing[64] = "-", pit[64] = "-";
    if (r.screen.landing_cells > 0) {
      std::snprintf(landing, sizeof landing, "%.1f (ring %zu, %zu cells)", r.screen.narrowest_landing_px,
                    r.screen.landing_r, r.screen.landing_cells);
    }
    if (r.screen.pit_cells > 0) {
      std::snprintf(pit, sizeof pit, "%.1f (ring %zu, %zu cells)", r.screen.narrowest_pit_px, r.screen.pit_r,
                    r.screen.pit_cells);
    }
    std::printf("| %d | %.3f | %u | %u | %.2f | %u of %zu | %s | %s | %s | %s | %s | %s | %u (%.0f %%) |\n",
                r.number, static_cast<double>(r.updates) / UPDATES_PER_SECOND, r.route.jumps, r.route.red_passes,
                r.route.worst_retry, r.deadly, r.jumps.size(),
                (window_text(r.tightest_press) + ", " + window_text(r.tightest_press_full_hold)).c_str(),
                (window_text(r.tightest_hold) + ", " + window_text(r.tightest_centred_hold)).c_str(), survival, alike, landing, pit, r.screen.under_text,
                r.updates ? 100.0 * r.screen.under_text / r.updates : 0.0);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> levels;
  bool list_jumps = false;
  std::uint32_t trials = DEFAULT_TRIALS;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--jumps") {
      list_jumps = true;
    } else if (arg == "--trials" && i + 1 < argc) {
      trials = static_cast<std::uint32_t>(std::max(1, std::atoi(argv[++i])));
    } else {
      levels.push_back(std::atoi(argv[i]));
    }
  }
  if (levels.empty()) {
    for (int n = 1; n <= static_cast<int>(LEVEL_COUNT); ++n) levels.push_back(n);
  }
  const MutedSound muted;  // the player's jumps play an effect
  try {
    const std::unique_ptr<GlyphCache> glyphs = GlyphCache::open("assets/fonts/FiraSans-Regular.ttf");
    if (!glyphs) fatal(could_not_load("assets/fonts/FiraSans-Regular.ttf", "not a font the glyph cache can read"));
    std::vector<TileSet> tiles;
    std::vector<LevelText> all;
    for (int n = 1; n <= static_cast<int>(LEVEL_COUNT); ++n) {
      tiles.push_back(TileSet::load(level_name(n) + ".png"));
      all.push_back(level_of(tiles.back()));
    }
    std::vector<LevelReport> reports;
    int failed = 0;
    for (const int n : levels) {
      if (n < 1 || n > static_cast<int>(LEVEL_COUNT)) fatal("no level " + std::to_string(n));
      reports.push_back(measure(n, tiles[static_cast<std::size_t>(n - 1)], all, *glyphs, trials));
      if (!reports.back().ok) {
        ++failed;
        std::fprintf(stderr, "%s: the route does not reach its goal settled, or ends an update inside a blocking cell\n",
                     level_name(n).c_str());
      }
      if (list_jumps) print_jumps(reports.back());
    }
    if (list_jumps) std::printf("\n");
    print_table(reports);
    return failed == 0 ? 0 : 1;
  } catch (const FatalError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
