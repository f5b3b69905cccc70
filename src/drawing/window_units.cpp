#include "drawing/window_units.h"

Transform window_units(const Canvas& canvas) {
  const double w = canvas.view_width(), h = canvas.view_height();
  return Transform::identity().translated(w / 2.0, h / 2.0).scaled(w, h);
}
