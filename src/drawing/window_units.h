// Window units: the window spans -0.5 to 0.5 around its centre on both axes
// (y down), whatever its size in pixels. The intro's and the end's markers
// move in them; the phases draw them through this transform.
#pragma once

#include "drawing/canvas.h"
#include "drawing/geometry.h"

// Maps window units to the canvas's window pixels.
Transform window_units(const Canvas& canvas);
