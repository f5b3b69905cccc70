// Measures how each level plays, from the route that solve_levels found and
// committed (tests/replays/level_NN.txt), with the game's own Player, TileSet
// and key-state rules at 120 updates a second. Prints two Markdown tables, a
// line per level in each (the figures are explained in tools/README.md):
//
//   how it plays   time, jumps, red passes and worst retry as solve_levels
//                  reports them; the jumps a mistimed press or release kills
//                  and the most of them between two checkpoints; the median
//                  and tightest of their press and release windows
//                  (jump_windows.h); the share of seeded trials of a player
//                  who aims at the middle of every window and misses each
//                  key event by up to 2, or 4, updates either way that live
//                  through the whole level, and through its hardest segment
//                  (slip_trials.h);
//   how it looks   the most alike other level, whole and by stretches
//                  (likeness.h); the narrowest floor the route lands on and
//                  red pit it passes over, and the updates in which the marker
//                  lies under the level's text (route_screen.h).
//
// Usage, from the source directory:
//   measure_levels [--jumps] [--trials N] [LEVEL_NUMBER...]   (default 1 to 10)
// --jumps also lists every jump of every route with its windows. Fails if a
// route does not reach its goal settled or leaves the player inside a
// blocking cell. Deterministic: the trials draw from fixed seeds.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/fatal.h"
#include "drawing/glyph_cache.h"
#include "jump_summary.h"
#include "jump_windows.h"
#include "level_screen.h"
#include "likeness.h"
#include "muted_sound.h"
#include "plan_play.h"
#include "route_screen.h"
#include "route_trace.h"
#include "slip_trials.h"
#include "world/tile_set.h"

namespace {

// The careful player's slips and the careless player's, in updates either way.
constexpr std::int64_t CAREFUL_SLIP = 2;
constexpr std::int64_t CARELESS_SLIP = 4;

struct LevelReport {
  int number = 0;
  bool ok = false;
  RouteFigures route;
  std::uint32_t updates = 0;
  std::vector<JumpFigures> jumps;
  JumpSummary summary;
  Survival careful, careless;
  std::vector<SteerWindow> steering;  // the careful player's, run keys changed in the air
  Likeness stretch;
  LevelLikeness whole;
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
    rep.jumps.push_back(judge.measure(k, CAREFUL_SLIP));
  }
  rep.summary = summarise(rep.jumps, segment_starts(route));
  std::vector<JumpFigures> careless_aims = rep.jumps;
  rep.careful = slip_survival(tiles, aimed_plans(tiles, events, route, judge, CAREFUL_SLIP, rep.jumps, &rep.steering),
                              events, route, number, trials, CAREFUL_SLIP);
  rep.careless = slip_survival(tiles, aimed_plans(tiles, events, route, judge, CARELESS_SLIP, careless_aims),
                               events, route, number, trials, CARELESS_SLIP);

  const LevelText& mine = all[static_cast<std::size_t>(number - 1)];
  for (std::size_t i = 0; i < all.size(); ++i) {
    const int other = static_cast<int>(i + 1);
    if (other == number) continue;
    const Likeness stretch = most_alike_stretch(mine, all[i], other);
    if (stretch.share > rep.stretch.share) rep.stretch = stretch;
    const LevelLikeness whole = whole_level_likeness(mine, all[i], other);
    if (whole.share > rep.whole.share) rep.whole = whole;
  }
  rep.screen = screen_figures(mine, route, level_text_boxes(glyphs, static_cast<std::size_t>(number - 1)));
  return rep;
}

std::string window_span(const Window& w) {
  if (w.size() == 0) return "none";
  char text[64];
  std::snprintf(text, sizeof text, "%s%+lld..%+lld%s (%u)", w.death_below ? "*" : "", static_cast<long long>(w.lo),
                static_cast<long long>(w.hi), w.death_above ? "*" : w.open_above ? "+" : "", w.size());
  return text;
}

void print_shares(const char* who, const Survival& s) {
  std::printf("  %s: %u segment trials lived but strayed (got through no segment end in time)\n", who, s.strayed);
  std::printf("  %s segments (first update: share of trials that lived):", who);
  for (std::size_t k = 0; k < s.shares.size(); ++k) {
    std::printf(" %u: %.1f %%%s", s.starts[k], 100.0 * s.shares[k], s.as_route[k] ? " (as the route)" : "");
  }
  std::printf("\n  %s trial deaths, by the aimed press before them (update: deaths):", who);
  for (const auto& [at, n] : s.deaths_after) std::printf(" %u: %u", at, n);
  std::printf("\n");
}

void print_jumps(const LevelReport& rep) {
  std::printf("\n%s: every press of the jump key: where the route makes it (ring, cell), its update and hold; the "
              "press window, in updates from the route's press; the hold windows, in updates held, with the route's "
              "press and with the press in the middle of its window (an end marked * is set by a death, + runs to "
              "a full jump, the others are set by a stray landing or the scan's limits); where the careful player "
              "aims\n",
              level_name(rep.number).c_str());
  for (std::size_t k = 0; k < rep.jumps.size(); ++k) {
    const JumpFigures& f = rep.jumps[k];
    std::printf("  %2zu  r %5.1f p %6.1f  at %5u hold %2u   press %-16s  (full hold %-16s)  hold %-14s  centred hold "
                "%-14s  aim %5u hold %2u\n",
                k + 1, f.r, f.p, f.at, f.hold, window_span(f.press).c_str(), window_span(f.press_full_hold).c_str(),
                window_span(f.hold_window).c_str(), window_span(f.centred_hold).c_str(), f.aim_at, f.aim_hold);
  }
  for (const SteerWindow& s : rep.steering) {
    std::printf("  steering: %s %s in the air at %u: window %s, aimed at %u\n", s.down ? "down" : "up",
                s.key == KEY_LEFT ? "left" : "right", s.at, window_span(s.window).c_str(), s.aim);
  }
  print_shares("±2", rep.careful);
  print_shares("±4", rep.careless);
}

std::string updates_text(std::optional<double> updates) {
  if (!updates) return "-";
  char text[32];
  std::snprintf(text, sizeof text, *updates == static_cast<std::uint32_t>(*updates) ? "%.0f" : "%.1f", *updates);
  return text;
}

std::string stats_text(const WindowStats& s, const char* extra_word, std::uint32_t extra) {
  std::string text = updates_text(s.median) + ", " +
                     updates_text(s.tightest ? std::optional<double>(*s.tightest) : std::nullopt);
  if (extra > 0) text += " (" + std::to_string(extra) + " " + extra_word + ")";
  return text;
}

// Run keys changed in the air on the careful player's way, and the
// tightest of their windows among those a death bounds.
std::string steering_text(const std::vector<SteerWindow>& steering) {
  if (steering.empty()) return "0";
  std::optional<std::uint32_t> tightest;
  for (const SteerWindow& s : steering) {
    if (s.window.deadly() && (!tightest || s.window.size() < *tightest)) tightest = s.window.size();
  }
  return std::to_string(steering.size()) + (tightest ? " (" + std::to_string(*tightest) + ")" : "");
}

std::string survival_text(const Survival& s) {
  char text[96];
  std::snprintf(text, sizeof text, "%.1f %% (%.1f %% in %zu of %zu%s)", 100.0 * s.level, 100.0 * s.worst_segment,
                s.worst_index, s.segments, s.on_fallback > 0 ? ", some as the route" : "");
  return text;
}

void print_play_table(const std::vector<LevelReport>& reports) {
  std::printf("| level | time (s) | jumps | deadly jumps (most between checkpoints) | deadly press window: median, "
              "tightest (updates) | held full: tightest | deadly release window: median, tightest | steered in the air "
              "(tightest deadly window) | ±2 survival (hardest segment) | ±4 survival (hardest segment) | red passes | "
              "worst retry (s) |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|\n");
  for (const LevelReport& r : reports) {
    const JumpSummary& s = r.summary;
    std::printf("| %d | %.3f | %u | %u of %zu (%u) | %s | %s | %s | %s | %s | %s | %u | %.2f |\n", r.number,
                static_cast<double>(r.updates) / UPDATES_PER_SECOND, r.route.jumps, s.deadly, r.jumps.size(),
                s.longest_run, stats_text(s.press, "", 0).c_str(),
                (updates_text(s.press_full_hold.tightest ? std::optional<double>(*s.press_full_hold.tightest)
                                                         : std::nullopt) +
                 (s.press_full_hold.empty > 0 ? " (" + std::to_string(s.press_full_hold.empty) + " land nowhere)"
                                              : std::string()))
                    .c_str(),
                stats_text(s.release, "open", s.release.open).c_str(), steering_text(r.steering).c_str(),
                survival_text(r.careful).c_str(),
                survival_text(r.careless).c_str(), r.route.red_passes, r.route.worst_retry);
  }
}

void print_look_table(const std::vector<LevelReport>& reports) {
  std::printf("| level | most alike level, whole | most alike stretch | narrowest landing (px) | narrowest pit (px) | "
              "under text (updates) |\n");
  std::printf("|---|---|---|---|---|---|\n");
  for (const LevelReport& r : reports) {
    char whole[64] = "-", stretch[96] = "-", landing[64] = "-", pit[64] = "-";
    if (r.whole.other != 0) {
      std::snprintf(whole, sizeof whole, "%.1f %% with %d (turned %.0f°)", 100.0 * r.whole.share, r.whole.other,
                    r.whole.turn_degrees);
    }
    if (r.stretch.other != 0) {
      std::snprintf(stretch, sizeof stretch, "%.1f %% with %d (cells %zu / %zu, shift %+lld)", 100.0 * r.stretch.share,
                    r.stretch.other, r.stretch.p, r.stretch.other_p, static_cast<long long>(r.stretch.shift));
    }
    if (r.screen.landing_cells > 0) {
      std::snprintf(landing, sizeof landing, "%.1f (ring %zu, %zu cells)", r.screen.narrowest_landing_px,
                    r.screen.landing_r, r.screen.landing_cells);
    }
    if (r.screen.pit_cells > 0) {
      std::snprintf(pit, sizeof pit, "%.1f (ring %zu, %zu cells)", r.screen.narrowest_pit_px, r.screen.pit_r,
                    r.screen.pit_cells);
    }
    std::printf("| %d | %s | %s | %s | %s | %u (%.0f %%) |\n", r.number, whole, stretch, landing, pit,
                r.screen.under_text, r.updates ? 100.0 * r.screen.under_text / r.updates : 0.0);
  }
}

struct Options {
  std::vector<int> levels;
  bool list_jumps = false;
  std::uint32_t trials = DEFAULT_TRIALS;
};

Options options_of(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--jumps") {
      o.list_jumps = true;
    } else if (arg == "--trials" && i + 1 < argc) {
      o.trials = static_cast<std::uint32_t>(std::max(1, std::atoi(argv[++i])));
    } else {
      o.levels.push_back(std::atoi(argv[i]));
    }
  }
  if (o.levels.empty()) {
    for (int n = 1; n <= static_cast<int>(LEVEL_COUNT); ++n) o.levels.push_back(n);
  }
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = options_of(argc, argv);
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
    for (const int n : options.levels) {
      if (n < 1 || n > static_cast<int>(LEVEL_COUNT)) fatal("no level " + std::to_string(n));
      reports.push_back(measure(n, tiles[static_cast<std::size_t>(n - 1)], all, *glyphs, options.trials));
      if (!reports.back().ok) {
        ++failed;
        std::fprintf(stderr, "%s: the route does not reach its goal settled, or ends an update inside a blocking cell\n",
                     level_name(n).c_str());
      }
      if (options.list_jumps) print_jumps(reports.back());
    }
    if (options.list_jumps) std::printf("\n");
    print_play_table(reports);
    std::printf("\n");
    print_look_table(reports);
    return failed == 0 ? 0 : 1;
  } catch (const FatalError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
