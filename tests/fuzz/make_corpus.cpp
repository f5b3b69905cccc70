// Writes the seed corpus for png_fuzz: a tiny PNG of every colour type and
// depth the levels could use, an interlaced one, a level-like palette image,
// a truncated file and a header claiming a huge image.
// Usage: make_png_corpus <output directory>
#include <cstdio>
#include <filesystem>

#include "../unit/png_writer.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output directory>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path out = argv[1];
  auto layout = [](int colour_type, int depth, std::uint32_t w, std::uint32_t h) {
    PngLayout s;
    s.width = w;
    s.height = h;
    s.colour_type = colour_type;
    s.bit_depth = depth;
    const std::size_t n = std::size_t{w} * h * png_channels(colour_type);
    const std::uint16_t top = depth == 16 ? 0xffff : static_cast<std::uint16_t>((1 << depth) - 1);
    for (std::size_t i = 0; i < n; ++i)
      s.samples.push_back(static_cast<std::uint16_t>(i * 37 % (top + 1u)));
    return s;
  };

  write_file(out / "grey1.png", encode_png(layout(PNG_COLOR_TYPE_GRAY, 1, 5, 3)));
  write_file(out / "grey8.png", encode_png(layout(PNG_COLOR_TYPE_GRAY, 8, 3, 2)));
  write_file(out / "grey16.png", encode_png(layout(PNG_COLOR_TYPE_GRAY, 16, 2, 2)));
  write_file(out / "grey_alpha8.png", encode_png(layout(PNG_COLOR_TYPE_GRAY_ALPHA, 8, 2, 2)));
  write_file(out / "rgb8.png", encode_png(layout(PNG_COLOR_TYPE_RGB, 8, 3, 2)));
  write_file(out / "rgb16.png", encode_png(layout(PNG_COLOR_TYPE_RGB, 16, 2, 1)));
  write_file(out / "rgba8.png", encode_png(layout(PNG_COLOR_TYPE_RGB_ALPHA, 8, 3, 2)));
  write_file(out / "rgba16.png", encode_png(layout(PNG_COLOR_TYPE_RGB_ALPHA, 16, 2, 1)));

  PngLayout grey_trns = layout(PNG_COLOR_TYPE_GRAY, 8, 2, 2);
  grey_trns.has_trns_colour = true;
  grey_trns.trns_colour.gray = 37;
  write_file(out / "grey_trns.png", encode_png(grey_trns));

  PngLayout interlaced = layout(PNG_COLOR_TYPE_RGB, 8, 9, 9);
  interlaced.interlaced = true;
  write_file(out / "rgb_interlaced.png", encode_png(interlaced));

  // The five level colours as a palette with one transparent entry.
  PngLayout level = layout(PNG_COLOR_TYPE_PALETTE, 4, 8, 4);
  level.palette = {{255, 255, 255}, {0, 0, 0}, {255, 0, 0}, {0, 0, 255}, {0, 255, 0}, {9, 9, 9}};
  level.palette_alpha = {255, 255, 255, 255, 255, 0};
  for (std::size_t i = 0; i < level.samples.size(); ++i)
    level.samples[i] = static_cast<std::uint16_t>(i % 6);
  write_file(out / "level_palette.png", encode_png(level));

  const std::vector<std::uint8_t> whole = encode_png(layout(PNG_COLOR_TYPE_RGB_ALPHA, 8, 6, 6));
  write_file(out / "truncated.png",
             {whole.begin(), whole.begin() + static_cast<long>(whole.size() * 2 / 3)});
  write_file(out / "huge_header.png", header_only_png(100000, 100000));
  return 0;
}
