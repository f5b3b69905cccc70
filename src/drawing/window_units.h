// Window units: the window spans -0.5 to 0.5 around its centre on both axes
// (y down), whatever its size in pixels. The intro's and the end's markers
// move in them; the phases draw them through this transform.
#pragma once

#include "drawing/canvas.h"
#include "drawing/geometry.h"

// The window's size in logical pixels, the same on both axes, and its centre
// in window pixels on both axes: the phases' fixed layouts (text placed in
// window pixels) are written for this window.
inline constexpr int WINDOW_SIZE = 800;
inline constexpr double WINDOW_CENTRE = WINDOW_SIZE / 2.0;

// The centre of the canvas's view, in window pixels: the origin of window units.
struct ViewCentre {
  double x = 0.0;
  double y = 0.0;
};
ViewCentre view_centre(const Canvas& canvas);

// Maps window units to the canvas's window pixels.
Transform window_units(const Canvas& canvas);
