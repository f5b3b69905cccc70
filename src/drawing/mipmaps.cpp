#include "drawing/mipmaps.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "drawing/srgb.h"

namespace {

constexpr int CHANNELS = 4;  // RGBA
constexpr int ALPHA = 3;
constexpr int BYTE_VALUES = 256;

// Byte to linear light, and back by the 255 midpoints between the bytes'
// linear values: exact rounding to the nearest sRGB byte, without a power per
// pixel. A coarse table of linear light gives the byte at the start of each of
// its steps, from which the midpoints are walked, a step or two at most.
struct SrgbTables {
  static constexpr int STEPS = 4096;  // of the coarse table, over linear light 0 to 1
  std::array<float, BYTE_VALUES> linear{};
  std::array<float, BYTE_VALUES> midpoints{};  // the last one beyond any value
  std::array<std::uint8_t, STEPS + 1> first_byte{};

  SrgbTables() {
    for (int v = 0; v < BYTE_VALUES; ++v) {
      linear[static_cast<std::size_t>(v)] = static_cast<float>(srgb_to_linear(v / 255.0));
      midpoints[static_cast<std::size_t>(v)] =
          v + 1 < BYTE_VALUES ? static_cast<float>(srgb_to_linear((v + 0.5) / 255.0)) : 2.0f;
    }
    for (int step = 0; step <= STEPS; ++step) {
      first_byte[static_cast<std::size_t>(step)] = search(static_cast<float>(step) / STEPS);
    }
  }

  // The byte whose midpoints hold `value`: the number of midpoints at or below it.
  std::uint8_t search(float value) const {
    return static_cast<std::uint8_t>(
        std::upper_bound(midpoints.begin(), midpoints.end() - 1, value) - midpoints.begin());
  }

  std::uint8_t encode(float value) const {
    const float clamped = std::clamp(value, 0.0f, 1.0f);
    std::size_t byte = first_byte[static_cast<std::size_t>(clamped * STEPS)];
    while (clamped >= midpoints[byte]) ++byte;
    return static_cast<std::uint8_t>(byte);
  }
};

const SrgbTables& srgb_tables() {
  static const SrgbTables tables;
  return tables;
}

// The two source pixels a bilinear sample at an output pixel's centre reads
// along one axis, and the second one's weight; edges clamp.
struct Taps {
  int first;
  int second;
  float weight;  // of `second`; `first` has 1 - weight
};

std::vector<Taps> bilinear_taps(int in, int out) {
  std::vector<Taps> taps(static_cast<std::size_t>(out));
  for (int o = 0; o < out; ++o) {
    const double centre = (o + 0.5) * in / out - 0.5;  // in source pixels
    const double floor = std::floor(centre);
    const int first = static_cast<int>(floor);
    taps[static_cast<std::size_t>(o)] = {std::clamp(first, 0, in - 1),
                                         std::clamp(first + 1, 0, in - 1),
                                         static_cast<float>(centre - floor)};
  }
  return taps;
}

Image next_level(const Image& in) {
  const SrgbTables& srgb = srgb_tables();
  Image out;
  out.width = std::max(1, in.width / 2);
  out.height = std::max(1, in.height / 2);
  out.rgba.resize(static_cast<std::size_t>(out.width) * out.height * CHANNELS);
  const std::vector<Taps> columns = bilinear_taps(in.width, out.width);
  const std::vector<Taps> rows = bilinear_taps(in.height, out.height);
  const auto pixel = [&](int x, int y) {
    return &in.rgba[(static_cast<std::size_t>(y) * in.width + x) * CHANNELS];
  };
  std::uint8_t* target = out.rgba.data();
  for (const Taps& row : rows) {
    for (const Taps& column : columns) {
      const std::uint8_t* p[4] = {pixel(column.first, row.first), pixel(column.second, row.first),
                                  pixel(column.first, row.second),
                                  pixel(column.second, row.second)};
      // Four equal pixels average to themselves: most of an image is flat.
      if (std::equal(p[0], p[0] + CHANNELS, p[1]) && std::equal(p[0], p[0] + CHANNELS, p[2]) &&
          std::equal(p[0], p[0] + CHANNELS, p[3])) {
        std::copy(p[0], p[0] + CHANNELS, target);
        target += CHANNELS;
        continue;
      }
      const float w[4] = {(1 - column.weight) * (1 - row.weight), column.weight * (1 - row.weight),
                          (1 - column.weight) * row.weight, column.weight * row.weight};
      for (int c = 0; c < ALPHA; ++c) {
        float sum = 0.0f;
        for (int t = 0; t < 4; ++t) sum += w[t] * srgb.linear[p[t][c]];
        target[c] = srgb.encode(sum);
      }
      float alpha = 0.0f;
      for (int t = 0; t < 4; ++t) alpha += w[t] * p[t][ALPHA];
      target[ALPHA] = static_cast<std::uint8_t>(std::clamp(alpha, 0.0f, 255.0f) + 0.5f);  // nearest
      target += CHANNELS;
    }
  }
  return out;
}

bool pixels_fit(const Image& image) {
  return image.width >= 0 && image.height >= 0 &&
         image.rgba.size() == static_cast<std::size_t>(image.width) * image.height * CHANNELS;
}

}  // namespace

int mipmap_side(int side, int level) { return std::max(1, side >> level); }

bool levels_complete(const MipmappedImage& image) {
  if (image.levels.empty()) return false;
  const Image& base = image.levels.front();
  if (!pixels_fit(base)) return false;
  if (base.width == 0 || base.height == 0) return image.levels.size() == 1;
  const auto longest = static_cast<unsigned>(std::max(base.width, base.height));
  if (image.levels.size() != static_cast<std::size_t>(std::bit_width(longest))) return false;
  for (std::size_t i = 1; i < image.levels.size(); ++i) {
    const Image& level = image.levels[i];
    if (level.width != mipmap_side(base.width, static_cast<int>(i)) ||
        level.height != mipmap_side(base.height, static_cast<int>(i)) || !pixels_fit(level)) {
      return false;
    }
  }
  return true;
}

MipmappedImage with_mipmaps(Image image) {
  MipmappedImage result;
  result.levels.push_back(std::move(image));
  if (!pixels_fit(result.levels.back())) return result;  // for whoever checks it to refuse
  for (;;) {
    const Image& last = result.levels.back();
    if (last.width <= 0 || last.height <= 0 || (last.width == 1 && last.height == 1)) break;
    Image next = next_level(last);
    result.levels.push_back(std::move(next));
  }
  return result;
}
