// PNG decoding with libpng. Every colour type and depth comes out as 8-bit RGBA.
//
// An image is decoded a band of rows at a time (PngDecoder), all at once by
// decode_png and read_png, a band a step by PngFileReader.
//
// libpng reports errors by longjmp. The functions that call setjmp
// (read_header, read_rows, read_end) hold only plain C data in their own
// frames, so the jump never skips a destructor; the libpng structures are
// owned by PngReader, whose destructor releases them on every path. Nothing is
// ever printed: warnings are dropped and the first error message becomes the
// reason.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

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

// Reads the header and sets up the conversion to 8-bit RGBA; `passes` is 7
// for an interlaced image, else 1. False with source.error set on failure.
bool read_header(png_structp png, png_infop info, png_uint_32& width, png_uint_32& height,
                 int& passes) {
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
  passes = png_set_interlace_handling(png);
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

// Decodes the next `count` rows into `rows`, passes of an interlaced image
// counting as rows of their own. False with source.error set on failure.
bool read_rows(png_structp png, png_bytepp rows, png_uint_32 count) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_rows(png, rows, nullptr, count);
  return true;
}

// Reads what follows the pixels, checking the last chunks. False with source.error set on failure.
bool read_end(png_structp png) {
  if (setjmp(png_jmpbuf(png))) return false;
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

// One image's decoding, a band of rows at a time. Stays where it is made:
// libpng holds the address of its source.
class PngDecoder {
 public:
  PngDecoder(const std::uint8_t* data, std::size_t size) : reader_(source_) {
    source_.data = data;
    source_.size = size;
    source_.position = PNG_SIGNATURE_BYTES;
  }
  PngDecoder(const PngDecoder&) = delete;
  PngDecoder& operator=(const PngDecoder&) = delete;

  // Checks the signature and the size claimed, then reads the header and
  // makes room for the pixels. False, with the reason, on failure.
  bool start(std::string& error);
  // Decodes up to `max_bytes` of pixels (at least a row); done() once all are.
  // False, with the reason, on failure.
  bool decode(std::size_t max_bytes, std::string& error);
  bool done() const { return next_row_ == rows_.size(); }
  Image take() { return std::move(image_); }

 private:
  PngSource source_;
  PngReader reader_;
  Image image_;
  std::vector<png_bytep> rows_;  // into image_.rgba, once per pass
  std::size_t next_row_ = 0;
};

bool PngDecoder::start(std::string& error) {
  if (source_.size == 0) {
    error = "file is empty";
    return false;
  }
  if (source_.size < PNG_SIGNATURE_BYTES || png_sig_cmp(source_.data, 0, PNG_SIGNATURE_BYTES) != 0) {
    error = "not a PNG file";
    return false;
  }
  error = header_size_refusal(source_.data, source_.size);
  if (!error.empty()) return false;
  if (!reader_.png || !reader_.info) {
    error = "out of memory";
    return false;
  }
  png_set_read_fn(reader_.png, &source_, on_read);

  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int passes = 1;
  if (!read_header(reader_.png, reader_.info, width, height, passes)) {
    error = source_.error;
    return false;
  }
  error = size_refusal(width, height);
  if (!error.empty()) return false;

  image_.width = static_cast<int>(width);
  image_.height = static_cast<int>(height);
  image_.rgba.resize(std::size_t{width} * height * 4);  // at most 64 MB: refused above
  // An interlaced image is read in passes, each over every row again.
  for (int pass = 0; pass < passes; ++pass) {
    for (png_uint_32 y = 0; y < height; ++y) {
      rows_.push_back(image_.rgba.data() + std::size_t{y} * width * 4);
    }
  }
  return true;
}

bool PngDecoder::decode(std::size_t max_bytes, std::string& error) {
  const std::size_t row_bytes = std::max<std::size_t>(static_cast<std::size_t>(image_.width) * 4, 1);
  const std::size_t count = std::min(rows_.size() - next_row_, std::max<std::size_t>(max_bytes / row_bytes, 1));
  if (!read_rows(reader_.png, rows_.data() + next_row_, static_cast<png_uint_32>(count))) {
    error = source_.error;
    return false;
  }
  next_row_ += count;
  if (done() && !read_end(reader_.png)) {
    error = source_.error;
    return false;
  }
  return true;
}

// The whole file at `path`, read as every asset is (core/asset_file.h): a
// pipe, a device or a huge file is refused before a byte is read. False, with
// the message that names the file, if it cannot be read.
bool read_file(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& message) {
  std::string reason;
  if (read_asset_file(path, bytes, reason)) return true;
  message = could_not_load(path, reason);
  return false;
}

}  // namespace

bool decode_png(const std::uint8_t* data, std::size_t size, Image& out, std::string& error) {
  out = Image{};
  PngDecoder decoder(data, size);
  if (!decoder.start(error)) return false;
  while (!decoder.done()) {
    if (!decoder.decode(std::numeric_limits<std::size_t>::max(), error)) return false;
  }
  out = decoder.take();
  return true;
}

bool read_png(const std::string& path, Image& out, std::string& message) {
  std::vector<std::uint8_t> bytes;
  if (!read_file(path, bytes, message)) return false;
  std::string error;
  if (!decode_png(bytes.data(), bytes.size(), out, error)) {
    message = could_not_load(path, error);
    return false;
  }
  return true;
}

// Where a file's reading stands between two steps.
struct PngFileReader::State {
  enum class Stage { File, Header, Pixels, Done };
  std::string path;
  Stage stage = Stage::File;
  std::vector<std::uint8_t> bytes;           // the whole file, once read
  std::unique_ptr<PngDecoder> decoder;       // over `bytes`
  std::string message;                       // read_png's, on failure
};

PngFileReader::PngFileReader(std::string path) : state_(std::make_unique<State>()) {
  state_->path = std::move(path);
}

PngFileReader::~PngFileReader() = default;

bool PngFileReader::step() {
  State& s = *state_;
  std::string error;
  switch (s.stage) {
    case State::Stage::File:
      s.stage = read_file(s.path, s.bytes, s.message) ? State::Stage::Header : State::Stage::Done;
      break;
    case State::Stage::Header:
      s.decoder = std::make_unique<PngDecoder>(s.bytes.data(), s.bytes.size());
      s.stage = s.decoder->start(error) ? State::Stage::Pixels : State::Stage::Done;
      break;
    case State::Stage::Pixels:
      if (!s.decoder->decode(STEP_BYTES, error) || s.decoder->done()) s.stage = State::Stage::Done;
      break;
    case State::Stage::Done:
      break;
  }
  if (!error.empty()) s.message = could_not_load(s.path, error);
  return s.stage != State::Stage::Done;
}

bool PngFileReader::take(Image& image, std::string& message) {
  State& s = *state_;
  if (s.stage != State::Stage::Done) fatal("A PNG file's image was taken before it was read");
  if (!s.message.empty()) {
    message = s.message;
    return false;
  }
  image = s.decoder->take();
  return true;
}

Image load_png(const std::string& path) {
  Image image;
  std::string message;
  if (!read_png(path, image, message)) fatal(message);
  return image;
}
