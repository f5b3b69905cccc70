// Test support: writes real PNG files with libpng in any colour type and bit
// depth, so the decoder is tested on the files a level editor could produce.
#pragma once

#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

struct PngLayout {
  std::uint32_t width = 1;
  std::uint32_t height = 1;
  int colour_type = PNG_COLOR_TYPE_RGB_ALPHA;
  int bit_depth = 8;
  bool interlaced = false;
  // Samples as stored in the file, row by row: one value per channel (per index
  // for palette images), 16-bit values for depth 16, unpacked for depths below 8.
  std::vector<std::uint16_t> samples;
  std::vector<png_color> palette;
  std::vector<png_byte> palette_alpha;  // tRNS for palette images
  bool has_trns_colour = false;         // tRNS for grey and RGB images
  png_color_16 trns_colour{};
};

inline int png_channels(int colour_type) {
  switch (colour_type) {
    case PNG_COLOR_TYPE_GRAY:
      return 1;
    case PNG_COLOR_TYPE_PALETTE:
      return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return 2;
    case PNG_COLOR_TYPE_RGB:
      return 3;
    default:
      return 4;
  }
}

inline std::vector<std::uint8_t> encode_png(const PngLayout& layout) {
  // Everything with a destructor exists before setjmp, so libpng's longjmp skips none.
  const std::size_t per_row = std::size_t{layout.width} * png_channels(layout.colour_type);
  const std::size_t sample_bytes = layout.bit_depth == 16 ? 2 : 1;
  std::vector<std::uint8_t> pixels(per_row * layout.height * sample_bytes);
  for (std::size_t i = 0; i < per_row * layout.height && i < layout.samples.size(); ++i) {
    if (sample_bytes == 2) {
      pixels[2 * i] = static_cast<std::uint8_t>(layout.samples[i] & 0xff);
      pixels[2 * i + 1] = static_cast<std::uint8_t>(layout.samples[i] >> 8);
    } else {
      pixels[i] = static_cast<std::uint8_t>(layout.samples[i]);
    }
  }
  std::vector<png_bytep> rows(layout.height);
  for (std::uint32_t y = 0; y < layout.height; ++y)
    rows[y] = pixels.data() + y * per_row * sample_bytes;
  std::vector<std::uint8_t> out;

  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("test PNG could not be written");
  }
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t length) {
        auto* bytes = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(p));
        bytes->insert(bytes->end(), data, data + length);
      },
      nullptr);
  png_set_IHDR(png, info, layout.width, layout.height, layout.bit_depth, layout.colour_type,
               layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!layout.palette.empty()) {
    png_set_PLTE(png, info, layout.palette.data(), static_cast<int>(layout.palette.size()));
  }
  if (!layout.palette_alpha.empty()) {
    png_set_tRNS(png, info, layout.palette_alpha.data(), static_cast<int>(layout.palette_alpha.size()),
                 nullptr);
  }
  if (layout.has_trns_colour) png_set_tRNS(png, info, nullptr, 0, &layout.trns_colour);
  png_write_info(png, info);
  if (layout.bit_depth < 8) png_set_packing(png);
  if (layout.bit_depth == 16) png_set_swap(png);  // the samples above are little-endian in memory
  if (layout.interlaced) png_set_interlace_handling(png);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// An 8-bit RGBA PNG of the given pixels (4 bytes each, rows top to bottom).
inline std::vector<std::uint8_t> encode_rgba_png(std::uint32_t width, std::uint32_t height,
                                                 const std::vector<std::uint8_t>& rgba) {
  PngLayout layout;
  layout.width = width;
  layout.height = height;
  layout.samples.assign(rgba.begin(), rgba.end());
  return encode_png(layout);
}

// A PNG signature and a well-formed IHDR chunk (8-bit RGBA) claiming the given
// size, and nothing more.
inline std::vector<std::uint8_t> header_only_png(std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  const auto put_u32 = [&](std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
      out.push_back(static_cast<std::uint8_t>(v >> shift));
  };
  put_u32(13);
  const std::size_t type_at = out.size();
  out.insert(out.end(), {'I', 'H', 'D', 'R'});
  put_u32(width);
  put_u32(height);
  out.insert(out.end(), {8, 6, 0, 0, 0});
  put_u32(static_cast<std::uint32_t>(crc32(0, out.data() + type_at, 17)));
  return out;
}

inline void write_file(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  if (!file) throw std::runtime_error("could not write " + path.string());
}
