// An image with its mipmap levels: the smaller copies it is sampled from when
// drawn smaller than it is. Made here, on the CPU, rather than by the driver,
// so that they can be made on any thread (images_ahead.h) and so that every
// platform draws the same pixels; they come out as OpenGL's own mipmap
// generation makes them.
#pragma once

#include <vector>

#include "drawing/image.h"

struct MipmappedImage {
  // levels[0] is the image; each next level is half the size of the one
  // before, rounded down and at least 1, down to 1 x 1 (OpenGL's sizes).
  std::vector<Image> levels;
};

// The side of mipmap level `level` of an image side of `side` pixels.
int mipmap_side(int side, int level);

// Whether `image` holds every level, each at its size with all its pixels, as
// with_mipmaps makes them.
bool levels_complete(const MipmappedImage& image);

// `image` with all its levels. Each pixel of a level is the previous level
// sampled bilinearly at its centre: the mean of 2 x 2 pixels where a side
// halves exactly. Colours are averaged in linear light (the images are
// sRGB-encoded, as their textures are), alpha as stored, each rounded to the
// nearest byte. An empty image has one level, itself, and so has one whose
// pixels do not match its size.
MipmappedImage with_mipmaps(Image image);
