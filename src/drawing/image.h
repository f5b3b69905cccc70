// PNG decoding to 8-bit RGBA, for textures and level images. Every PNG colour
// type and depth is converted (grey, grey+alpha, RGB, palette, 16-bit, tRNS).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, rows top to bottom
};

// The largest image any asset can need; a header claiming more is refused
// before anything is allocated.
inline constexpr std::uint64_t MAX_IMAGE_PIXELS = 16'000'000;

// Decodes the PNG file at `path`. On failure, fatal with
// "Could not load '<quoted path>': <reason>".
Image load_png(const std::string& path);

// The same without stopping: false, with that message, on failure. Safe on any thread.
bool read_png(const std::string& path, Image& out, std::string& message);

// Decodes PNG bytes; returns false with a reason instead of stopping.
bool decode_png(const std::uint8_t* data, std::size_t size, Image& out, std::string& error);
