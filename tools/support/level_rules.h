// The rules every level source keeps beyond its format, from how the player
// moves and how a level is drawn. The level-file tests check them; the
// level generator reads them, with the player's speeds, from level_facts.
#pragma once

#include <cstddef>

#include "game/levels_phase.h"

// The player enters every level in this ring, standing on the floor under
// it, with this many open rings above the start.
inline constexpr std::size_t START_RING = static_cast<std::size_t>(START_POSITION.r);
inline constexpr std::size_t START_HEADROOM_RINGS = 3;
// Each new checkpoint cell stored chimes: a row chimes once per cell.
inline constexpr std::size_t WIDEST_CHECKPOINT_ROW = 2;
// In the rings below INNER_RINGS a cell is a few pixels wide and the marker
// covers several: an opening between two red cells there, along a ring or
// across rings, is at least NARROWEST_RED_OPENING cells.
inline constexpr std::size_t INNER_RINGS = 10;
inline constexpr std::size_t NARROWEST_RED_OPENING = 3;
