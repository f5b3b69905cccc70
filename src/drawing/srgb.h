// The standard sRGB transfer curves, one colour component in [0, 1]: the
// game's colours and images are sRGB-encoded, and whatever averages or blends
// them does so in linear light.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>

inline double srgb_to_linear(double c) {
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

inline double linear_to_srgb(double c) {
  return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
}

// An 8-bit sRGB value in linear light, from a table made once.
inline float srgb_byte_to_linear(std::uint8_t byte) {
  static const std::array<float, 256> table = [] {
    std::array<float, 256> linear{};
    for (std::size_t v = 0; v < linear.size(); ++v) {
      linear[v] = static_cast<float>(srgb_to_linear(static_cast<double>(v) / 255.0));
    }
    return linear;
  }();
  return table[byte];
}
