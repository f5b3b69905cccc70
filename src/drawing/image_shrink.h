// Shrinking an image to fit a square, for the window's icon: X refuses a
// window property above its request size (a 2048x2048 icon is too big), so a
// large icon is averaged down before it is handed to SDL. Used by the window.
#pragma once

#include "drawing/image.h"

// The image scaled down, keeping its aspect ratio, so that neither side exceeds
// `max_side` pixels (each side at least 1); an image that already fits comes
// back unchanged. Each pixel of the result is the area-weighted mean of the
// pixels it covers (a box filter), taken in linear light with premultiplied
// alpha, so fine detail averages to its true brightness and transparent pixels
// lend no colour to their neighbours.
Image shrink_to_fit(const Image& image, int max_side);
