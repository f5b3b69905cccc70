// Proves that every level can be finished: searches, for each level image in
// assets/levels, for key presses that bring the player from the start to a
// goal cell, with the game's own Player, TileSet and key-state rules at 120
// updates a second (deaths glide back to the stored checkpoint or the start,
// as in the levels phase). Prints one line per level and writes the route it
// found to tests/replays/level_NN.txt (format in tools/support/replay.h).
//
// It also watches the collision resolver: every update the search plays must
// leave the player outside solid cells. The count of explored updates that end
// inside a blocking cell is printed per level, and any such update makes the
// run fail. With --reach it searches every state reachable from the start
// (up to a cap) instead of stopping at the first route, for the same count.
//
// Usage, from the source directory: solve_levels [--reach] [LEVEL_NUMBER...]  (default 1 to 10)
//
// The search is A* over short macro steps: for MACRO_UPDATES updates hold one
// of {left, nothing, right} with the jump key down or up. States are merged
// when their quantised position, jump state, jump key and stored checkpoint
// agree; --reach merges the glides back after deaths by how far they have
// gone alone (see state_key()), since a glide's place is never checked and
// does not change where it ends. It is deterministic.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <queue>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/fatal.h"
#include "core/keys.h"
#include "level_run.h"
#include "muted_sound.h"
#include "replay.h"
#include "route_trace.h"
#include "world/tile_set.h"

namespace {

constexpr std::uint32_t MACRO_UPDATES = 4;        // 1/30 s per search step
constexpr std::uint32_t START_IDLE_UPDATES = 24;  // no key before 0.2 s, so a player
                                                  // arriving from the zoom is settled
constexpr std::uint32_t MAX_UPDATES = 180 * 120;  // give up after three minutes of play

// The search is A* on the time played plus a lower bound of the time left; when
// it runs out of room it tries again with the bound weighted more (a greedier
// search that finds a route sooner, though not always the fastest).
struct SearchPass {
  float weight;
  std::size_t max_states;
};
constexpr SearchPass SEARCH_PASSES[] = {{1.0f, 3'000'000}, {1.5f, 3'000'000}, {3.0f, 6'000'000}};

// Run input and jump key of one macro step.
struct Action {
  int run = 0;  // -1 left, 0 none, +1 right
  bool jump = false;
};
constexpr Action ACTIONS[] = {{1, false}, {1, true}, {-1, false}, {-1, true}, {0, false}, {0, true}};

struct Node {
  LevelRun run;
  bool left = false, right = false, jump = false;  // physical keys during the step that led here
  std::uint32_t update = 0;  // updates played before this state
  std::uint32_t presses = 0;  // of the jump key, on the way here
  std::uint64_t key = 0;     // its quantised state
  std::uint32_t parent = 0;
  std::uint8_t action = 0;
};

struct Result {
  bool solved = false;
  std::uint32_t updates = 0;  // updates until the goal, the goal's update included
  std::uint32_t deaths = 0;
  std::size_t states = 0;
  PolarPoint closest;  // the position nearest the goal that the search reached
  std::vector<ReplayEvent> events;
  InsideCount inside;  // explored updates that ended inside a blocking cell
};

// One update of a search state, with the check above.
void play_update(LevelRun& run, const KeyMap& keys, const TileSet& tiles, InsideCount& inside) {
  const PlayerEvent event = run.step(LEVEL_RUN_DT, keys, tiles);
  count_if_inside(run.player, event, tiles, inside);
}

void set_keys(KeyMap& keys, bool left, bool right, bool jump) {
  keys[KEY_LEFT] = left ? KeyState::Held : KeyState::Up;
  keys[KEY_RIGHT] = right ? KeyState::Held : KeyState::Up;
  keys[KEY_SPACE] = jump ? KeyState::Held : KeyState::Up;
}

// Feeds the changes from the held keys to the wanted ones, as key events.
void press(KeyMap& keys, bool& held, bool wanted, KeyCode key, std::vector<ReplayEvent>* log,
           std::uint32_t update) {
  if (held == wanted) return;
  handle_key(keys, key, wanted);
  if (log != nullptr) log->push_back({update, key, wanted});
  held = wanted;
}

// How finely positions are told apart when states are merged: finer finds
// tighter routes but explores far more states in the air.
constexpr float STEPS_PER_RING = 8.0f;
constexpr float STEPS_PER_CELL = 8.0f;

std::int64_t quantise(float v, float steps) { return std::llround(static_cast<double>(v) * steps); }

// With `glide_anywhere`, a state gliding back after a death is told apart
// from another only by how far its glide has gone, not by where it glides:
// the glide is blind to keys and tiles and ends exactly on the stored
// checkpoint (or the start), keeping everything else the death left, so two
// glides to the same place with the same rest play on alike.
std::uint64_t state_key(const Node& n, std::uint32_t checkpoint_id, bool glide_anywhere = false) {
  const Player& pl = n.run.player;
  std::uint64_t k = 0;
  auto put = [&k](std::int64_t v, int bits) {
    k = (k << bits) | (static_cast<std::uint64_t>(v) & ((1ull << bits) - 1));
  };
  const bool placeless = glide_anywhere && pl.respawning;
  put(placeless ? 0 : quantise(pl.position.r, STEPS_PER_RING), 13);
  put(placeless ? 0 : quantise(pl.position.p, STEPS_PER_CELL) + 4096, 13);
  put(quantise(pl.jump_time, 120.0f), 6);
  put(quantise(pl.jump_cooldown, 120.0f), 4);
  put(pl.velocity.v_r > 0.0f ? 2 : pl.velocity.v_r < 0.0f ? 1 : 0, 2);
  put(pl.can_jump, 1);
  put(pl.grounded, 1);
  put(pl.respawning ? quantise(pl.respawn_progress, 60.0f) + 1 : 0, 6);
  put(n.jump, 1);
  put(checkpoint_id, 8);
  return k;
}

// An estimate, in updates, of the time from each cell to a goal: the player
// crosses at most one cell per RUN_CELL_UPDATES sideways, one ring per
// RISE_RING_UPDATES upward and one per FALL_RING_UPDATES downward, and a
// diagonal step costs the slower of its two parts. Solid cells are closed.
// It is nearly a lower bound: only the free motion that a contact adds to its
// update (the resolver's move to the contact comes on top of the full step)
// lets a route beat it, by a few per cent when it hops all the way.
constexpr float RUN_CELL_UPDATES = 16.0f;   // 7.5 cells a second
constexpr float RISE_RING_UPDATES = 8.0f;   // 15 rings a second
constexpr float FALL_RING_UPDATES = 12.0f;  // 10 rings a second
constexpr float UNREACHABLE = 1e9f;

std::vector<float> goal_distances(const TileSet& tiles) {
  const auto num_r = static_cast<std::int32_t>(tiles.num_r());
  const auto num_p = static_cast<std::int32_t>(tiles.num_p());
  std::vector<float> dist(tiles.tiles.size(), UNREACHABLE);
  using Entry = std::pair<float, std::int32_t>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
  for (std::int32_t i = 0; i < num_r * num_p; ++i) {
    if (tiles.tiles[static_cast<std::size_t>(i)] == TileType::Goal) {
      dist[static_cast<std::size_t>(i)] = 0.0f;
      open.push({0.0f, i});
    }
  }
  while (!open.empty()) {
    const auto [d, cell] = open.top();
    open.pop();
    if (d > dist[static_cast<std::size_t>(cell)]) continue;
    const std::int32_t r = cell / num_p, p = cell % num_p;
    for (std::int32_t dr = -1; dr <= 1; ++dr) {
      for (std::int32_t dp = -1; dp <= 1; ++dp) {
        // The neighbour (r + dr, p + dp) moves to this cell by (-dr, -dp).
        const std::int32_t nr = r + dr, np = (p + dp + num_p) % num_p;
        if ((dr == 0 && dp == 0) || nr < 0 || nr >= num_r) continue;
        const auto n = static_cast<std::size_t>(nr * num_p + np);
        if (tiles.tiles[n] != TileType::Empty) continue;
        float cost = dp != 0 ? RUN_CELL_UPDATES : 0.0f;
        if (dr > 0) cost = std::max(cost, FALL_RING_UPDATES);
        if (dr < 0) cost = std::max(cost, RISE_RING_UPDATES);
        if (d + cost < dist[n]) {
          dist[n] = d + cost;
          open.push({d + cost, static_cast<std::int32_t>(n)});
        }
      }
    }
  }
  return dist;
}

// Macro actions played from a fresh start, as the search plays them.
struct Played {
  bool goal_reached = false;
  std::uint32_t goal_update = 0;
  std::uint32_t deaths = 0;
};

Played play_actions(const TileSet& tiles, const std::vector<std::uint8_t>& actions) {
  KeyMap keys = run_keys();
  LevelRun run;
  bool left = false, right = false, jump = false;
  std::uint32_t u = 0;
  auto play = [&]() {
    run.step(LEVEL_RUN_DT, keys, tiles);
    age_keys(keys);
    return run.goal_reached;
  };
  for (; u < START_IDLE_UPDATES; ++u) play();
  for (const std::uint8_t action : actions) {
    const Action& a = ACTIONS[action];
    press(keys, left, a.run < 0, KEY_LEFT, nullptr, 0);
    press(keys, right, a.run > 0, KEY_RIGHT, nullptr, 0);
    press(keys, jump, a.jump, KEY_SPACE, nullptr, 0);
    for (std::uint32_t i = 0; i < MACRO_UPDATES; ++i, ++u) {
      if (play()) return {settled_at_goal(run), u, run.deaths};
    }
  }
  return {false, 0, run.deaths};
}

// The search keeps the first of equally fast routes it meets, which may hop
// where walking does as well (and so fly over a checkpoint a player would
// walk over), and it takes hops that bump a ceiling for the sliver of free
// motion a contact adds to its update. Each press of the jump key that the
// route can do without, reaching the goal at most JUMP_SLACK_UPDATES later,
// is dropped, first to last.
constexpr std::uint32_t JUMP_SLACK_UPDATES = 4;

Played drop_needless_jumps(const TileSet& tiles, std::vector<std::uint8_t>& actions,
                           std::uint32_t goal_update) {
  Played best = play_actions(tiles, actions);
  if (!best.goal_reached || best.goal_update != goal_update) return best;
  for (std::size_t i = 0; i < actions.size(); ++i) {
    if (!ACTIONS[actions[i]].jump || (i > 0 && ACTIONS[actions[i - 1]].jump)) continue;
    std::vector<std::uint8_t> without = actions;
    for (std::size_t j = i; j < without.size() && ACTIONS[without[j]].jump; ++j) {
      without[j] = static_cast<std::uint8_t>(without[j] ^ 1);  // the same run, jump key up
    }
    const Played tried = play_actions(tiles, without);
    if (tried.goal_reached && tried.goal_update <= best.goal_update + JUMP_SLACK_UPDATES) {
      actions = std::move(without);
      best = tried;
    }
  }
  actions.resize(std::min<std::size_t>(actions.size(),
                                       (best.goal_update - START_IDLE_UPDATES) / MACRO_UPDATES + 1));
  return best;
}

// The start of every search: the level as it stands after the idle updates
// no player can press a key in.
Node idle_start(KeyMap& keys, const TileSet& tiles, InsideCount& inside) {
  Node start;
  for (std::uint32_t u = 0; u < START_IDLE_UPDATES; ++u) {
    play_update(start.run, keys, tiles, inside);
    age_keys(keys);
  }
  start.update = START_IDLE_UPDATES;
  return start;
}

// A small number for each checkpoint a search has stood on, in the order
// first stood on; 0 before any. Part of a state's key.
class CheckpointIds {
 public:
  std::uint32_t operator()(const LevelRun& run) {
    if (!run.checkpoint_set) return 0;
    const auto [it, fresh] = ids_.try_emplace({run.checkpoint.r_idx, run.checkpoint.p_idx},
                                              static_cast<std::uint32_t>(ids_.size() + 1));
    return it->second;
  }

 private:
  std::map<std::pair<std::size_t, std::size_t>, std::uint32_t> ids_;
};

// With `jumping` false the jump key is never pressed: the level must be
// finished by running (and falling) alone.
Result solve(const TileSet& tiles, float weight, std::size_t max_states, bool jumping) {
  Result result;
  const std::vector<float> to_goal = goal_distances(tiles);
  auto estimate = [&tiles, &to_goal](const Player& pl) {
    const PolarPoint at = pl.respawning ? pl.respawn_to : pl.position;
    const TileIndices cell = tiles.tile_indices(at.r, at.p);
    const float glide = pl.respawning ? (1.0f - pl.respawn_progress) * 60.0f : 0.0f;
    const float d = to_goal[static_cast<std::size_t>(cell.r_idx) * tiles.num_p() +
                            static_cast<std::size_t>(cell.p_idx)];
    return glide + std::max(0.0f, d - RUN_CELL_UPDATES);
  };

  KeyMap keys = run_keys();

  std::vector<Node> nodes;
  nodes.reserve(1 << 20);
  Node start = idle_start(keys, tiles, result.inside);
  start.key = state_key(start, 0);
  nodes.push_back(start);

  CheckpointIds checkpoint_id;
  // Of two ways to a state in the same time, the one with fewer jumps wins:
  // the route then jumps only where it must, as a player would, and walks
  // over the checkpoints on its way instead of hopping past them.
  auto cost = [](const Node& n) { return (std::uint64_t{n.update} << 32) | n.presses; };
  // The least cost at which each quantised state has been reached so far.
  std::unordered_map<std::uint64_t, std::uint64_t> best;
  best.reserve(1 << 22);
  best.emplace(start.key, cost(start));

  // Open list ordered by estimated total updates, then by fewer jumps, then by
  // more updates done, then by age, so that the order never depends on
  // anything but the level.
  struct Open {
    float f;
    std::uint32_t presses;
    std::uint32_t g;
    std::uint32_t node;
    bool operator>(const Open& o) const {
      if (f != o.f) return f > o.f;
      if (presses != o.presses) return presses > o.presses;
      if (g != o.g) return g < o.g;
      return node > o.node;
    }
  };
  std::priority_queue<Open, std::vector<Open>, std::greater<>> open;
  open.push({weight * estimate(start.run.player), 0, start.update, 0});


  std::uint32_t goal_node = 0;
  std::uint32_t goal_update = 0;
  bool found = false;
  float closest_estimate = UNREACHABLE;
  while (!found && !open.empty() && nodes.size() < max_states) {
    const std::uint32_t i = open.top().node;
    open.pop();
    if (nodes[i].update >= MAX_UPDATES || cost(nodes[i]) > best[nodes[i].key]) continue;
    for (std::uint8_t a = 0; a < std::size(ACTIONS) && !found; ++a) {
      if (ACTIONS[a].jump && !jumping) continue;
      Node next = nodes[i];
      next.parent = i;
      next.action = a;
      set_keys(keys, next.left, next.right, next.jump);
      press(keys, next.left, ACTIONS[a].run < 0, KEY_LEFT, nullptr, 0);
      press(keys, next.right, ACTIONS[a].run > 0, KEY_RIGHT, nullptr, 0);
      if (ACTIONS[a].jump && !next.jump) ++next.presses;
      press(keys, next.jump, ACTIONS[a].jump, KEY_SPACE, nullptr, 0);
      bool unsettled = false;
      for (std::uint32_t u = 0; u < MACRO_UPDATES; ++u) {
        play_update(next.run, keys, tiles, result.inside);
        age_keys(keys);
        if (next.run.goal_reached) {
          found = settled_at_goal(next.run);
          unsettled = !found;
          goal_update = next.update + u;
          break;
        }
      }
      if (unsettled) continue;
      next.update += MACRO_UPDATES;
      next.key = state_key(next, checkpoint_id(next.run));
      if (!found) {
        const auto [it, fresh] = best.try_emplace(next.key, cost(next));
        if (!fresh) {
          if (it->second <= cost(next)) continue;
          it->second = cost(next);
        }
      }
      nodes.push_back(next);
      const auto index = static_cast<std::uint32_t>(nodes.size() - 1);
      if (const float h = estimate(next.run.player); h < closest_estimate) {
        closest_estimate = h;
        result.closest = next.run.player.position;
      }
      if (found) goal_node = index;
      open.push({static_cast<float>(next.update) + weight * estimate(next.run.player), next.presses,
                 next.update, index});
    }
  }
  result.states = nodes.size();
  if (!found) return result;

  // The actions from the start to the goal, then the key events they make.
  std::vector<std::uint8_t> actions;
  for (std::uint32_t n = goal_node; n != 0; n = nodes[n].parent) actions.push_back(nodes[n].action);
  std::reverse(actions.begin(), actions.end());
  const Played played = drop_needless_jumps(tiles, actions, goal_update);
  bool left = false, right = false, jump = false;
  std::uint32_t u = START_IDLE_UPDATES;
  for (const std::uint8_t action : actions) {
    const Action& a = ACTIONS[action];
    press(keys, left, a.run < 0, KEY_LEFT, &result.events, u);
    press(keys, right, a.run > 0, KEY_RIGHT, &result.events, u);
    press(keys, jump, a.jump, KEY_SPACE, &result.events, u);
    u += MACRO_UPDATES;
  }
  result.solved = true;
  result.updates = played.goal_update + 1;
  result.deaths = played.deaths;
  return result;
}

// Every state reachable from the start with the search's steps, each one
// once, up to `max_states`; a goal ends a branch. Counts the updates that end
// inside a blocking cell.
struct ReachFigures {
  std::size_t states = 0;
  bool complete = false;  // every reachable state was visited
  InsideCount inside;
};

// A set of state keys in one flat table (open addressing, linear probing):
// tens of millions of keys at 8 bytes a slot, where a node-based set needs
// several times that. No key has all 64 bits set (state_key() fills fewer).
class KeySet {
 public:
  explicit KeySet(std::size_t expected) {
    std::size_t slots = 1024;
    while (slots < 2 * expected) slots *= 2;
    slots_.assign(slots, EMPTY);
  }
  std::size_t size() const { return size_; }
  // Adds the key; false if it was there already.
  bool insert(std::uint64_t key) {
    if (2 * (size_ + 1) > slots_.size()) grow();
    if (!place(slots_, key)) return false;
    ++size_;
    return true;
  }

 private:
  static constexpr std::uint64_t EMPTY = ~std::uint64_t{0};
  static std::uint64_t spread(std::uint64_t x) {
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
  }
  static bool place(std::vector<std::uint64_t>& slots, std::uint64_t key) {
    const std::size_t mask = slots.size() - 1;
    for (std::size_t i = spread(key) & mask;; i = (i + 1) & mask) {
      if (slots[i] == key) return false;
      if (slots[i] == EMPTY) {
        slots[i] = key;
        return true;
      }
    }
  }
  void grow() {
    std::vector<std::uint64_t> bigger(slots_.size() * 2, EMPTY);
    for (const std::uint64_t key : slots_) {
      if (key != EMPTY) place(bigger, key);
    }
    slots_.swap(bigger);
  }
  std::vector<std::uint64_t> slots_;
  std::size_t size_ = 0;
};

ReachFigures reach(const TileSet& tiles, std::size_t max_states) {
  ReachFigures figures;
  KeyMap keys = run_keys();
  const Node start = idle_start(keys, tiles, figures.inside);
  CheckpointIds checkpoint_id;
  KeySet seen(std::size_t{1} << 22);
  seen.insert(state_key(start, 0));
  std::deque<Node> open{start};
  while (!open.empty() && seen.size() < max_states) {
    const Node node = std::move(open.front());
    open.pop_front();
    for (const Action& action : ACTIONS) {
      Node next = node;
      set_keys(keys, next.left, next.right, next.jump);
      press(keys, next.left, action.run < 0, KEY_LEFT, nullptr, 0);
      press(keys, next.right, action.run > 0, KEY_RIGHT, nullptr, 0);
      press(keys, next.jump, action.jump, KEY_SPACE, nullptr, 0);
      for (std::uint32_t u = 0; u < MACRO_UPDATES && !next.run.goal_reached; ++u) {
        play_update(next.run, keys, tiles, figures.inside);
        age_keys(keys);
      }
      if (next.run.goal_reached) continue;
      if (seen.insert(state_key(next, checkpoint_id(next.run), true))) open.push_back(std::move(next));
    }
  }
  figures.states = seen.size();
  figures.complete = open.empty();
  return figures;
}

constexpr std::size_t REACH_MAX_STATES = 200'000'000;

// Prints, per level, the states reachable from the start and those of their
// updates that end inside a blocking cell; fails if there is any.
int report_reach(const std::vector<int>& levels) {
  int stuck = 0;
  std::printf("%-8s  %-8s  %10s  %-8s  %s\n", "level", "size", "states", "complete",
              "updates inside blocking cells (cells)");
  for (int number : levels) {
    const std::string name = level_name(number);
    const TileSet tiles = TileSet::load(name + ".png");
    const ReachFigures r = reach(tiles, REACH_MAX_STATES);
    if (r.inside.updates > 0) ++stuck;
    char size[16];
    std::snprintf(size, sizeof size, "%zux%zu", tiles.num_r(), tiles.num_p());
    std::printf("%-8s  %-8s  %10zu  %-8s  %zu (%zu)\n", name.c_str(), size, r.states,
                r.complete ? "yes" : "no", r.inside.updates, r.inside.cells.size());
    std::fflush(stdout);
  }
  return stuck == 0 ? 0 : 1;
}

// Solves every level, writes its replay and prints its figures; fails if a
// level cannot be finished or the search ever ended an update inside a
// blocking cell.
int report_routes(const std::vector<int>& levels) {
  int failed = 0;
  std::filesystem::create_directories("tests/replays");
  std::printf("%-8s  %-8s  %-10s  %8s  %5s  %9s  %11s  %6s  %9s  %-7s  %s\n", "level", "size",
              "solvable", "time (s)", "jumps", "red passes", "worst retry", "deaths", "states",
              "no jump", "inside blocking (cells)");
  for (int number : levels) {
    const std::string name = level_name(number);
    const TileSet tiles = TileSet::load(name + ".png");
    Result r;
    InsideCount inside;
    for (const SearchPass& pass : SEARCH_PASSES) {
      r = solve(tiles, pass.weight, pass.max_states, true);
      inside.updates += r.inside.updates;
      inside.cells.insert(r.inside.cells.begin(), r.inside.cells.end());
      if (r.solved) break;
    }
    const Result runs_only = solve(tiles, 1.0f, SEARCH_PASSES[0].max_states, false);
    inside.updates += runs_only.inside.updates;
    inside.cells.insert(runs_only.inside.cells.begin(), runs_only.inside.cells.end());
    if (inside.updates > 0) ++failed;
    char size[16];
    std::snprintf(size, sizeof size, "%zux%zu", tiles.num_r(), tiles.num_p());
    char inside_text[32];
    std::snprintf(inside_text, sizeof inside_text, "%zu (%zu)", inside.updates, inside.cells.size());
    if (!r.solved) {
      ++failed;
      std::printf("%-8s  %-8s  %-10s  %8s  %5s  %9s  %11s  %6s  %9zu  %-7s  %s (got nearest the goal at r %.2f, p %.2f)\n",
                  name.c_str(), size, "no", "-", "-", "-", "-", "-", r.states,
                  runs_only.solved ? "yes" : "no", inside_text, r.closest.r, r.closest.p);
      std::fflush(stdout);
      continue;
    }
    const RouteFigures route = trace_route(tiles, r.events, r.updates);
    if (!route.reaches_goal || route.inside.updates > 0) ++failed;
    std::printf("%-8s  %-8s  %-10s  %8.3f  %5u  %10u  %11.2f  %6u  %9zu  %-7s  %s\n", name.c_str(), size,
                route.reaches_goal ? "yes" : "UNVERIFIED", r.updates / 120.0, route.jumps,
                route.red_passes, route.worst_retry, r.deaths, r.states, runs_only.solved ? "yes" : "no",
                inside_text);
    std::fflush(stdout);
    char header[256];
    std::snprintf(header, sizeof header,
                  "%s: the goal is reached in update %u (%.3f s) with %u deaths.\n"
                  "Written by tools/solve_levels. Each line: <update> <down|up> "
                  "<left|right|space>;\nthe events of update n reach the key map before "
                  "update n runs. All keys start up.",
                  name.c_str(), r.updates - 1, r.updates / 120.0, r.deaths);
    std::ofstream("tests/replays/" + name + ".txt", std::ios::binary) << format_replay(r.events, header);
  }
  return failed == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> levels;
  bool reach_all = false;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--reach") {
      reach_all = true;
    } else {
      levels.push_back(std::atoi(argv[i]));
    }
  }
  if (levels.empty()) {
    for (int n = 1; n <= static_cast<int>(LEVEL_COUNT); ++n) levels.push_back(n);
  }
  try {
    const MutedSound muted;  // the player's jumps play an effect; nothing needs to hear it
    return reach_all ? report_reach(levels) : report_routes(levels);
  } catch (const FatalError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
