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
