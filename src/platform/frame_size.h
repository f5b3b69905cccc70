// The sizes a frame is drawn with: the drawable (the window's framebuffer, in
// its own pixels) and where the game's picture lies in it.
#pragma once

struct PixelSize {
  int width = 0;
  int height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
};

// A size in window pixels, the units the game draws in.
struct ViewSize {
  double width = 0.0;
  double height = 0.0;
};

// The game's picture, view.width x view.height window pixels, drawn with its
// top-left corner at (x, y) framebuffer pixels from the drawable's top-left
// corner, `scale` framebuffer pixels to a window pixel on both axes.
struct PicturePlacement {
  ViewSize view;
  double x = 0.0;
  double y = 0.0;
  double scale = 1.0;
};

// The view uniformly scaled into the largest square (for a square view; the
// largest rectangle of its shape in general) that the drawable holds, centred
// on whole pixels; the rest of the drawable is left as bars beside it.
inline PicturePlacement centred_picture(PixelSize drawable, ViewSize view) {
  const double scale_x = drawable.width / view.width, scale_y = drawable.height / view.height;
  PicturePlacement picture{view, 0.0, 0.0, scale_x < scale_y ? scale_x : scale_y};
  const auto width = static_cast<int>(view.width * picture.scale + 0.5);
  const auto height = static_cast<int>(view.height * picture.scale + 0.5);
  picture.x = static_cast<double>((drawable.width - width) / 2);
  picture.y = static_cast<double>((drawable.height - height) / 2);
  return picture;
}
