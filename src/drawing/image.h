// PNG decoding to 8-bit RGBA, for textures and level images. Every PNG colour
// type and depth is converted (grey, grey+alpha, RGB, palette, 16-bit, tRNS).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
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

// Reads and decodes a PNG file a piece at a time, so that a large image can be
// read between frames without holding one up (core/background_work.h): the
// first step reads the file, the next its header, each further one about
// STEP_BYTES of pixels. What it gives is what read_png gives. Safe on any
// thread, one at a time.
class PngFileReader {
 public:
  static constexpr std::size_t STEP_BYTES = std::size_t{512} * 1024;

  explicit PngFileReader(std::string path);
  ~PngFileReader();
  PngFileReader(const PngFileReader&) = delete;
  PngFileReader& operator=(const PngFileReader&) = delete;

  // Does the next piece; false once the reading has ended, read or failed.
  bool step();
  // Once step() has said false: the image, or false with read_png's message.
  bool take(Image& image, std::string& message);

 private:
  struct State;
  std::unique_ptr<State> state_;
};
