// The standard sRGB transfer curves, one colour component in [0, 1]: the
// game's colours and images are sRGB-encoded, and whatever averages or blends
// them does so in linear light.
#pragma once

#include <cmath>

inline double srgb_to_linear(double c) {
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

inline double linear_to_srgb(double c) {
  return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
}
