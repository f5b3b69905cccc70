// PNG decoding with libpng. Every colour type and depth comes out as 8-bit RGBA.
//
// libpng reports errors by longjmp. The two functions that call setjmp
// (read_header, read_pixels) hold only plain C data in their own frames, so the
// jump never skips a destructor; the libpng structures are owned by PngReader,
// whose destructor releases them on every path. Nothing is ever printed:
// warnings are dropped and the first error message becomes the reason.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "core/asset_file.h"
#include "core/fatal.h"
#include "drawing/image.h"

namespace {

constexpr std::size_t PNG_SIGNATURE_BYTES = 8;
constexpr std::size_t ERROR_TEXT_CAPACITY = 200;

// The decoder's state, shared with libpng's callbacks through png_get_io_ptr /
// png_get_error_ptr. Plain data only.
struct PngSource {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  std::size_t position = 0;
  char error[ERROR_TEXT_CAPACITY] = {};
};

void on_error(png_structp png, png_const_charp message) {
  auto* source = static_cast<PngSource*>(png_get_error_ptr(png));
  std::snprintf(source->error, sizeof source->error, "%s", message ? message : "unknown error");
  png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

void on_read(png_structp png, png_bytep out, png_size_t length) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  if (length > source->size - source->position) png_error(png, "file is truncated");
  std::memcpy(out, source->data + source->position, length);
  source->position += length;
}

// Owns libpng's two structures.
struct PngReader {
  png_structp png = nullptr;
  png_infop info = nullptr;
  PngReader(const PngReader&) = delete;
  PngReader& operator=(const PngReader&) = delete;
  explicit PngReader(PngSource& source) {
    png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, on_error, on_warning);
    if (png) info = png_create_info_struct(png);
  }
  ~PngReader() {
    if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  }
};

// Reads the header and sets up the conversion to 8-bit RGBA. False with
// source.error set on failure.
bool read_header(png_structp png, png_infop info, png_uint_32& width, png_uint_32& height) {
  if (setjmp(png_jmpbuf(png))) return false;

  // No single dimension may exceed the pixel budget; the product is checked by the caller.
  png_set_user_limits(png, static_cast<png_uint_32>(MAX_IMAGE_PIXELS),
                      static_cast<png_uint_32>(MAX_IMAGE_PIXELS));
  png_set_sig_bytes(png, static_cast<int>(PNG_SIGNATURE_BYTES));
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
  // Let mutated inputs past the checksums, into the pixel decoding.
  png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
  png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
  png_read_info(png, info);

  const png_byte colour_type = png_get_color_type(png, info);
  const png_byte bit_depth = png_get_bit_depth(png, info);
  if (colour_type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colour_type == PNG_COLOR_TYPE_GRAY && bit_depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (bit_depth == 16) png_set_strip_16(png);
  if (colour_type == PNG_COLOR_TYPE_GRAY || colour_type == PNG_COLOR_TYPE_GRAY_ALPHA) {
    png_set_gray_to_rgb(png);
  }
  // Only acts on pixels that have no alpha after the steps above.
  png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);

  width = png_get_image_width(png, info);
  height = png_get_image_height(png, info);
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_RGB_ALPHA ||
      png_get_bit_depth(png, info) != 8 ||
      png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4) {
    png_error(png, "unsupported pixel format");
  }
  return true;
}

// Decodes every row into `rows`. False with source.error set on failure.
bool read_pixels(png_structp png, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  png_read_end(png, nullptr);
  return true;
}

std::uint32_t read_u32_be(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// The refusal of an image larger than MAX_IMAGE_PIXELS, or empty if it is not.
std::string size_refusal(std::uint64_t width, std::uint64_t height) {
  if (width * height <= MAX_IMAGE_PIXELS) return {};
  return "image is " + std::to_string(width) + " x " + std::to_string(height) +
         " pixels, more than " + std::to_string(MAX_IMAGE_PIXELS);
}

// The size that the IHDR chunk claims, read before libpng sees the file, so that
// an oversized image is refused even when the rest of the file is missing.
std::string header_size_refusal(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t IHDR_TYPE_AT = PNG_SIGNATURE_BYTES + 4;  // after the chunk length
  constexpr std::size_t IHDR_SIZE_END = IHDR_TYPE_AT + 4 + 8;    // type, width, height
  if (size < IHDR_SIZE_END || std::memcmp(data + IHDR_TYPE_AT, "IHDR", 4) != 0) return {};
  return size_refusal(read_u32_be(data + IHDR_TYPE_AT + 4), read_u32_be(data + IHDR_TYPE_AT + 8));
}

}  // namespace

bool decode_png(const std::uint8_t* data, std::size_t size, Image& out, std::string& error) {
  out = Image{};
  if (size == 0) {
    error = "file is empty";
    return false;
  }
  if (size < PNG_SIGNATURE_BYTES || png_sig_cmp(data, 0, PNG_SIGNATURE_BYTES) != 0) {
    error = "not a PNG file";
    return false;
  }

  error = header_size_refusal(data, size);
  if (!error.empty()) return false;

  PngSource source;
  source.data = data;
  source.size = size;
  source.position = PNG_SIGNATURE_BYTES;
  PngReader reader(source);
  if (!reader.png || !reader.info) {
    error = "out of memory";
    return false;
  }
  png_set_read_fn(reader.png, &source, on_read);

  png_uint_32 width = 0;
  png_uint_32 height = 0;
  if (!read_header(reader.png, reader.info, width, height)) {
    error = source.error;
    return false;
  }
  error = size_refusal(width, height);
  if (!error.empty()) return false;
  const std::uint64_t pixels = std::uint64_t{width} * std::uint64_t{height};

  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(pixels * 4));  // at most 64 MB: refused above
  std::vector<png_bytep> rows(height);
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = rgba.data() + std::size_t{y} * width * 4;
  if (!read_pixels(reader.png, rows.data())) {
    error = source.error;
    return false;
  }

  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  out.rgba = std::move(rgba);
  return true;
}

bool read_png(const std::string& path, Image& out, std::string& message) {
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (!read_asset_file(path, bytes, error) || !decode_png(bytes.data(), bytes.size(), out, error)) {
    message = could_not_load(path, error);
    return false;
  }
  return true;
}

Image load_png(const std::string& path) {
  Image image;
  std::string message;
  if (!read_png(path, image, message)) fatal(message);
  return image;
}
