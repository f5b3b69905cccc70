#include "drawing/image_shrink.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "drawing/srgb.h"

namespace {

constexpr int CHANNELS = 4;  // RGBA
constexpr int ALPHA = 3;
constexpr float BYTE_MAX = 255.0f;

// One input pixel's share of an output pixel along one axis.
struct Tap {
  int source;    // input index along the axis
  float weight;  // the part of the output pixel's span it covers, the weights summing to 1
};

// For each of `out` output pixels along an axis of `in` input pixels, the input
// pixels its span [o·in/out, (o+1)·in/out) covers, weighted by the overlap.
std::vector<std::vector<Tap>> box_taps(int in, int out) {
  const double step = static_cast<double>(in) / out;
  std::vector<std::vector<Tap>> taps(static_cast<std::size_t>(out));
  for (int o = 0; o < out; ++o) {
    const double begin = o * step;
    const double end = (o + 1) * step;
    for (int i = static_cast<int>(begin); i < in && i < end; ++i) {
      const double overlap = std::min<double>(end, i + 1) - std::max<double>(begin, i);
      if (overlap > 0.0) taps[static_cast<std::size_t>(o)].push_back({i, static_cast<float>(overlap / step)});
    }
  }
  return taps;
}

std::uint8_t to_byte(float unit) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(unit, 0.0f, 1.0f) * BYTE_MAX));
}

}  // namespace

Image shrink_to_fit(const Image& image, int max_side) {
  const int longest = std::max(image.width, image.height);
  if (longest <= max_side || image.width <= 0 || image.height <= 0) return image;
  const double scale = static_cast<double>(max_side) / longest;
  const int out_w = std::max(1, static_cast<int>(std::lround(image.width * scale)));
  const int out_h = std::max(1, static_cast<int>(std::lround(image.height * scale)));

  // Rows first: each input row shrunk to out_w premultiplied linear pixels.
  const auto column_taps = box_taps(image.width, out_w);
  std::vector<float> rows(static_cast<std::size_t>(out_w) * image.height * CHANNELS, 0.0f);
  for (int y = 0; y < image.height; ++y) {
    const std::uint8_t* in = &image.rgba[static_cast<std::size_t>(y) * image.width * CHANNELS];
    float* out = &rows[static_cast<std::size_t>(y) * out_w * CHANNELS];
    for (int x = 0; x < out_w; ++x) {
      for (const Tap& tap : column_taps[static_cast<std::size_t>(x)]) {
        const std::uint8_t* p = in + static_cast<std::size_t>(tap.source) * CHANNELS;
        const float alpha = p[ALPHA] / BYTE_MAX;
        for (int c = 0; c < ALPHA; ++c) out[x * CHANNELS + c] += tap.weight * alpha * srgb_byte_to_linear(p[c]);
        out[x * CHANNELS + ALPHA] += tap.weight * alpha;
      }
    }
  }

  // Then columns, and back to straight alpha and sRGB bytes.
  const auto row_taps = box_taps(image.height, out_h);
  Image result;
  result.width = out_w;
  result.height = out_h;
  result.rgba.resize(static_cast<std::size_t>(out_w) * out_h * CHANNELS);
  for (int y = 0; y < out_h; ++y) {
    for (int x = 0; x < out_w; ++x) {
      std::array<float, CHANNELS> sum{};
      for (const Tap& tap : row_taps[static_cast<std::size_t>(y)]) {
        const float* p = &rows[(static_cast<std::size_t>(tap.source) * out_w + x) * CHANNELS];
        for (int c = 0; c < CHANNELS; ++c) sum[static_cast<std::size_t>(c)] += tap.weight * p[c];
      }
      std::uint8_t* out = &result.rgba[(static_cast<std::size_t>(y) * out_w + x) * CHANNELS];
      const float alpha = sum[ALPHA];
      for (int c = 0; c < ALPHA; ++c) {
        const double colour = sum[static_cast<std::size_t>(c)] / alpha;
        out[c] = alpha > 0.0f ? to_byte(static_cast<float>(linear_to_srgb(colour))) : 0;
      }
      out[ALPHA] = to_byte(alpha);
    }
  }
  return result;
}
