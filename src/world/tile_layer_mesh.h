// One layer's cells as a layer mesh (canvas.h): built once, when the cells
// change, never per frame. The cells of each tile type are cut into as few
// annular sectors as a simple sweep finds: ring by ring from the inside, and
// along each ring by angle, a cell not yet taken starts a piece that takes the
// stacked cells of its type above it (a column) and widens over the columns
// to its right for as long as they hold the same. The levels come out in 14
// to 106 pieces (of 5,628 to 9,320 cells). The canvas draws every sector with
// true arcs, so the pieces are exact and no tessellation depends on how large
// the layer is on screen. TileSet::draw_tiles stays the reference
// drawing: nine chords a cell arc, every cell on its own.
#pragma once

#include <cstddef>

#include "drawing/canvas.h"
#include "world/tile.h"
#include "world/tile_set.h"

// The layer's mesh: part t holds the sectors of the cells of TileType t (none
// for Empty). A sector's rings are whole ring boundaries and its angles are
// cell_edge_angle values, taken exactly, so neighbouring sectors share their
// edges bit for bit.
LayerMeshData mesh_tile_layer(const TileSet& layer);
