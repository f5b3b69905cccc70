// The parts of an image that can colour a pixel when it is drawn blended and
// filtered bilinearly (as the OpenGL canvas draws images): rectangles that
// cover every pixel lying within one pixel of one that is not fully
// transparent. Drawing those alone leaves the screen as drawing the whole
// image would (up to the rounding of each rectangle's own texture
// coordinates), and costs a software rasteriser only their area: the title is
// transparent over seven eighths of it. Made once, when the image becomes a
// texture (platform/gl_canvas).
#pragma once

#include <vector>

#include "drawing/image.h"
#include "drawing/tile_grid.h"  // PixelRect

// The image cut into bands of COVER_BAND rows; in each band, the runs of
// columns that can show, a run that would begin within COVER_GAP pixels of the
// one before joined to it (a thin gap saves less than a rectangle costs).
// Runs of the same columns in consecutive bands are one rectangle. In order,
// top to bottom, then left to right; none for a fully transparent image.
inline constexpr int COVER_BAND = 8;  // pixels
inline constexpr int COVER_GAP = 16;  // pixels
std::vector<PixelRect> visible_parts(const Image& image);

// The same a few bands at a time: adds those of the rows from `first_row` (a
// multiple of COVER_BAND) up to `end_row` to `rects`, which holds those of
// the rows above.
void add_visible_parts(const Image& image, int first_row, int end_row, std::vector<PixelRect>& rects);
