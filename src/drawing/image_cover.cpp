#include "drawing/image_cover.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

constexpr int FILTER_REACH = 1;  // pixels a bilinear sample reaches beyond its own

// Which columns of the band of rows [top, bottom) can show: those within
// FILTER_REACH of a pixel that is not fully transparent in the band or in
// the FILTER_REACH rows beside it.
void band_columns(const Image& image, int top, int bottom, std::vector<std::uint8_t>& shows) {
  std::fill(shows.begin(), shows.end(), 0);
  const int first_row = std::max(top - FILTER_REACH, 0);
  const int last_row = std::min(bottom + FILTER_REACH, image.height);
  for (int y = first_row; y < last_row; ++y) {
    const std::uint8_t* row = image.rgba.data() + static_cast<std::size_t>(y) * image.width * 4;
    for (int x = 0; x < image.width; ++x) {
      if (row[static_cast<std::size_t>(x) * 4 + 3] == 0) continue;
      const int from = std::max(x - FILTER_REACH, 0);
      const int to = std::min(x + FILTER_REACH, image.width - 1);
      for (int c = from; c <= to; ++c) shows[static_cast<std::size_t>(c)] = 1;
    }
  }
}

}  // namespace

std::vector<PixelRect> visible_parts(const Image& image) {
  std::vector<PixelRect> rects;
  add_visible_parts(image, 0, image.height, rects);
  return rects;
}

void add_visible_parts(const Image& image, int first_row, int end_row, std::vector<PixelRect>& rects) {
  if (image.width <= 0 || image.height <= 0) return;
  std::vector<std::uint8_t> shows(static_cast<std::size_t>(image.width));
  std::vector<PixelRect> band;
  for (int top = first_row; top < std::min(end_row, image.height); top += COVER_BAND) {
    const int height = std::min(COVER_BAND, image.height - top);
    band_columns(image, top, top + height, shows);
    band.clear();
    for (int x = 0; x < image.width;) {
      if (!shows[static_cast<std::size_t>(x)]) {
        ++x;
        continue;
      }
      const int left = x;
      while (x < image.width && shows[static_cast<std::size_t>(x)]) ++x;
      if (!band.empty() && left - (band.back().x + band.back().width) <= COVER_GAP) {
        band.back().width = x - band.back().x;
      } else {
        band.push_back({left, top, x - left, height});
      }
    }
    // The same columns in the band above, if a rect ends there, grow down.
    for (const PixelRect& run : band) {
      const auto above = std::find_if(rects.begin(), rects.end(), [&](const PixelRect& rect) {
        return rect.y + rect.height == top && rect.x == run.x && rect.width == run.width;
      });
      if (above != rects.end()) {
        above->height += height;
      } else {
        rects.push_back(run);
      }
    }
  }
}
