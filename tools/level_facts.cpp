// Prints, one "name value" a line, what the level generator
// (tools/make_levels.py) needs to know of the game: the player's speeds and
// its jump, where a level is drawn on the window at rest, and the rules of
// level sources (tools/support/level_rules.h). The numbers come from the
// game's own definitions, so the generator repeats none of them.
//
// Usage: level_facts
#include <cstdio>

#include "core/event_loop.h"
#include "drawing/window_units.h"
#include "game/levels_phase.h"
#include "level_rules.h"
#include "level_screen.h"
#include "player/player.h"
#include "world/tile_set_collection.h"

int main() {
  const PlayerSettings player{};
  const RingRadii& at_rest = LEVEL_DEPTH_RADII[1];  // the level being played
  const struct {
    const char* name;
    double value;  // floats among them, widened
  } facts[] = {
      {"updates_per_second", static_cast<double>(LoopSettings{}.updates_per_second)},
      {"run_cells_per_second", player.run_acceleration},
      {"fall_rings_per_second", player.fall_speed},
      {"jump_rings_per_second", player.jump_speed},
      {"jump_seconds", player.max_jump_time},
      {"jump_cooldown_seconds", player.jump_cooldown_time},
      {"start_ring", START_POSITION.r},
      {"start_cell", START_POSITION.p},
      {"window_px", WINDOW_SIZE},
      {"level_inner_radius", at_rest.inner},
      {"level_outer_radius", at_rest.outer},
      {"narrowest_px", NARROWEST_ON_SCREEN_PX},
      {"start_headroom_rings", START_HEADROOM_RINGS},
      {"widest_checkpoint_row", WIDEST_CHECKPOINT_ROW},
      {"inner_rings", INNER_RINGS},
      {"narrowest_red_opening", NARROWEST_RED_OPENING},
  };
  for (const auto& fact : facts) std::printf("%s %.7g\n", fact.name, fact.value);  // as many digits as a float holds
  return 0;
}
