/*
 * Scales a point by the view's size, then moves it to the centre: 0.25 lands at 600 across 800
 * pixels.
 */
#include "drawing/window_units.h"

ViewCentre view_centre(const Canvas& canvas) {
  return {canvas.view_width() / 2.0, canvas.view_height() / 2.0};
}

Transform window_units(const Canvas& canvas) {
  const ViewCentre centre = view_centre(canvas);
  return Transform::identity().translated(centre.x, centre.y).scaled(canvas.view_width(),
                                                                     canvas.view_height());
}
