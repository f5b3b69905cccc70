/*
 * Walks the recorded moments of a route once and keeps the narrowest floor landed on, the
 * narrowest red pit passed over and a count of updates under text. Each position becomes a cell,
 * which run_at() matches to a run from floors() or red_pits() to get its pixel width. Landings
 * depend on the moment before, so the walk must go in order.
 */
#include "route_screen.h"

#include <cmath>

#include "level_screen.h"

namespace {

// How far above a pit the player counts as passing over it: a free jump
// rises 5.1 rings.
constexpr std::size_t PIT_PASS_RINGS = 6;

const CellRun* run_at(const std::vector<CellRun>& runs, std::size_t r, std::size_t p, std::size_t num_p) {
  for (const CellRun& run : runs) {
    if (run.r_idx == r && run.covers(p, num_p)) return &run;
  }
  return nullptr;
}

bool cell_of(const LevelText& level, const Player& pl, std::size_t& r, std::size_t& p) {
  // On false, r and p are left unset, so callers must skip the moment.
  if (pl.position.r < 0.0f || pl.position.r >= static_cast<float>(level.num_r)) return false;
  r = static_cast<std::size_t>(std::floor(pl.position.r));
  const auto n = static_cast<std::int64_t>(level.num_p);
  // The second modulo brings negative angles into range: with n 40, p -0.5 floors to -1 and
  // becomes cell 39.
  p = static_cast<std::size_t>(((static_cast<std::int64_t>(std::floor(pl.position.p)) % n) + n) % n);
  return true;
}

}  // namespace

ScreenFigures screen_figures(const LevelText& level, const Trace& route, const std::vector<PixelBox>& text) {
  ScreenFigures f;
  const std::vector<CellRun> pits = red_pits(level), ground = floors(level);
  bool was_airborne = false;
  for (std::uint32_t u = 1; u <= route.updates && u < route.before.size(); ++u) {
    const Player& pl = route.before[u].run.player;  // after update u - 1
    if (pl.respawning) continue;
    if (marker_under_text(level.num_r, pl.position.r, text)) ++f.under_text;
    std::size_t r = 0, p = 0;
    if (!cell_of(level, pl, r, p)) continue;
    const bool standing = pl.velocity.v_r == 0.0f && pl.jump_time == 0.0f;
    // Only the change from airborne to standing is a landing, and r > 0 keeps the unsigned r - 1
    // from wrapping.
    if (standing && was_airborne && r > 0) {
      const CellRun* landing = run_at(ground, r - 1, p, level.num_p);
      if (landing != nullptr && landing->width_px < f.narrowest_landing_px) {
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
        const CellRun* pit = run_at(pits, r - below, p, level.num_p);
        // The strict comparison keeps the first of equally narrow pits; the same holds for
        // landings.
        if (pit != nullptr && pit->width_px < f.narrowest_pit_px) {
          f.narrowest_pit_px = pit->width_px;
          f.pit_r = pit->r_idx, f.pit_p = pit->first_p, f.pit_cells = pit->cells;
        }
      }
      // The first cell that is not empty ends the look down, so red beneath solid ground does not
      // count.
      break;
    }
  }
  return f;
}
