// One layer's cells as a layer mesh (canvas.h): built once, when the cells or
// the tessellation change, never per frame. Stacked cells of one type in one
// column become one piece, an annular sector from the bottom of the run to its
// top, cut along the angle into `segments` equal strips, each two triangles
// (in append_triangles' vertex order for a lone cell) plus one for every
// vertex its sides gain below. Each cell arc is a chain of chords; the
// tessellation rule picks how many so that no chord strays more than
// MAX_CHORD_SAG from its arc on screen. TileSet::draw_tiles stays the
// reference drawing: nine segments a cell, every cell on its own.
//
// No pixel falls through the mesh where the reference covers it:
//   - a run's side has a vertex at every ring where the column beside it
//     changes type, so two columns share every vertex of their common side (a
//     vertex in the middle of a neighbour's edge would leave a crack once the
//     rasteriser snaps both to its grid); the strips are zipped up between
//     their two sides;
//   - the layer's outer boundary (ring num_r) is pushed out by 1 / cos(half a
//     segment), so that its chords touch the circle instead of cutting inside
//     it; the inner boundary of the layer around it cuts inside that same
//     circle, so the two overlap instead of leaving a sliver between them.
#pragma once

#include <cstddef>

#include "drawing/canvas.h"
#include "world/tile.h"
#include "world/tile_set.h"

inline constexpr std::size_t TILE_TYPE_COUNT = 5;  // TileType values 0 to 4; one mesh part each
inline constexpr double MAX_CHORD_SAG = 0.25;      // window pixels a chord may stray from its arc

// Segments per cell arc for a layer `num_p` cells wide whose arcs reach at most
// `largest_radius` window pixels from the centre: the fewest whose chords stray
// no more than MAX_CHORD_SAG (a chord over angle a at radius R strays
// R (1 - cos(a / 2))), from 1 up to the reference's SEGMENTS_PER_TILE.
int arc_segments(std::size_t num_p, double largest_radius);

// The layer's mesh: part t holds the cells of TileType t, column by column,
// run by run; each vertex at ring coordinate r (a ring boundary) and a
// sample angle (its direction scaled by the push-out on ring num_r).
// Cell p's arc spans cell_edge_angle(p) to cell_edge_angle(p + 1), both taken
// exactly, so neighbouring columns share their edges; inner sample i of s sits
// at i (end - start) / s + start.
LayerMeshData mesh_tile_layer(const TileSet& layer, int segments);
