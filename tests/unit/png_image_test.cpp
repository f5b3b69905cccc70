// The PNG decoder on real PNG files of every colour type, and on broken ones:
// a bad file is a short reason, never a crash or a giant allocation.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>

#include "drawing/image.h"
#include "png_writer.h"
#include "scoped_dirs.h"
#include "world/tile_set.h"

namespace {

using Pixels = std::vector<std::uint8_t>;

// The EXPECT here is not fatal: after a failed decode it prints the decoder's reason and still
// returns the image, so the caller's own comparisons run and fail too.
Image decode_ok(const std::vector<std::uint8_t>& bytes) {
  Image image;
  std::string error;
  EXPECT_TRUE(decode_png(bytes.data(), bytes.size(), image, error)) << error;
  return image;
}

// Besides the refusal, this checks that a failed decode leaves no pixels in the image. The reason
// goes back to the caller, which compares the exact text or only that there is one.
std::string decode_error(const std::vector<std::uint8_t>& bytes) {
  Image image;
  std::string error;
  EXPECT_FALSE(decode_png(bytes.data(), bytes.size(), image, error));
  EXPECT_TRUE(image.rgba.empty());
  return error;
}

}  // namespace

TEST(DecodePng, EveryColourTypeBecomesEightBitRgba) {
  struct Case {
    const char* name;
    PngLayout layout;
    Pixels expected;  // two pixels
  };
  // Height keeps its default of 1, so `samples` holds exactly two pixels, side by side.
  auto layout = [](int colour_type, int depth, std::vector<std::uint16_t> samples) {
    PngLayout s;
    s.width = 2;
    s.colour_type = colour_type;
    s.bit_depth = depth;
    s.samples = std::move(samples);
    return s;
  };
  // The indices run backwards on purpose of the check: pixel 0 takes entry 1 (blue) and pixel 1
  // takes entry 0 (red), so output in palette order would not match.
  PngLayout palette = layout(PNG_COLOR_TYPE_PALETTE, 8, {1, 0});
  palette.palette = {{255, 0, 0}, {0, 0, 255}};
  PngLayout palette_trns = palette;
  // One alpha for two entries: entry 0 (red) becomes transparent, and entry 1, past the end of the
  // tRNS list, stays opaque.
  palette_trns.palette_alpha = {0};
  PngLayout palette_2bit = palette;
  palette_2bit.bit_depth = 2;
  PngLayout grey_trns = layout(PNG_COLOR_TYPE_GRAY, 8, {80, 0});
  grey_trns.has_trns_colour = true;
  // The grey value 80 is the transparent one: that pixel gets alpha 0 but keeps its colour, giving
  // 80, 80, 80, 0.
  grey_trns.trns_colour.gray = 80;
  PngLayout rgb_trns = layout(PNG_COLOR_TYPE_RGB, 8, {255, 255, 255, 0, 0, 0});
  rgb_trns.has_trns_colour = true;
  // The fields of png_color_16 are index, red, green, blue, gray, so this makes white transparent.
  rgb_trns.trns_colour = {0, 255, 255, 255, 0};
  // Adam7 sends column 0 in its first pass and column 1 in its sixth, so even two pixels need
  // passes to be combined.
  PngLayout interlaced = layout(PNG_COLOR_TYPE_RGB, 8, {0, 0, 0, 0, 255, 0});
  interlaced.interlaced = true;

  // The 16-bit samples are only 0 and 0xffff, which become 0 and 255 whether the decoder scales or
  // drops the low byte; the rounding of values between is not fixed here.
  const Case cases[] = {
      {"grey 8", layout(PNG_COLOR_TYPE_GRAY, 8, {0, 80}), {0, 0, 0, 255, 80, 80, 80, 255}},
      {"grey 1", layout(PNG_COLOR_TYPE_GRAY, 1, {0, 1}), {0, 0, 0, 255, 255, 255, 255, 255}},
      {"grey 16", layout(PNG_COLOR_TYPE_GRAY, 16, {0, 0xffff}), {0, 0, 0, 255, 255, 255, 255, 255}},
      {"grey alpha",
       layout(PNG_COLOR_TYPE_GRAY_ALPHA, 8, {0, 255, 80, 0}),
       {0, 0, 0, 255, 80, 80, 80, 0}},
      {"grey alpha 16",
       layout(PNG_COLOR_TYPE_GRAY_ALPHA, 16, {0, 0xffff, 0xffff, 0}),
       {0, 0, 0, 255, 255, 255, 255, 0}},
      {"grey tRNS", grey_trns, {80, 80, 80, 0, 0, 0, 0, 255}},
      {"rgb",
       layout(PNG_COLOR_TYPE_RGB, 8, {255, 0, 0, 0, 0, 255}),
       {255, 0, 0, 255, 0, 0, 255, 255}},
      {"rgb 16",
       layout(PNG_COLOR_TYPE_RGB, 16, {0xffff, 0, 0, 0, 0xffff, 0}),
       {255, 0, 0, 255, 0, 255, 0, 255}},
      {"rgb tRNS", rgb_trns, {255, 255, 255, 0, 0, 0, 0, 255}},
      {"rgba",
       layout(PNG_COLOR_TYPE_RGB_ALPHA, 8, {0, 0, 0, 254, 0, 255, 0, 255}),
       {0, 0, 0, 254, 0, 255, 0, 255}},
      {"rgba 16",
       layout(PNG_COLOR_TYPE_RGB_ALPHA, 16, {0, 0, 0xffff, 0xffff, 0, 0, 0, 0}),
       {0, 0, 255, 255, 0, 0, 0, 0}},
      {"palette", palette, {0, 0, 255, 255, 255, 0, 0, 255}},
      {"palette tRNS", palette_trns, {0, 0, 255, 255, 255, 0, 0, 0}},
      {"palette 2", palette_2bit, {0, 0, 255, 255, 255, 0, 0, 255}},
      {"interlaced", interlaced, {0, 0, 0, 255, 0, 255, 0, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Image image = decode_ok(encode_png(c.layout));
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 1);
    EXPECT_EQ(image.rgba, c.expected);
  }
}

// All twelve bytes differ, so swapped rows or channels would show.
TEST(DecodePng, RowsComeTopToBottom) {
  const Image image = decode_ok(encode_rgba_png(1, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  EXPECT_EQ(image.width, 1);
  EXPECT_EQ(image.height, 3);
  EXPECT_EQ(image.rgba, (Pixels{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

TEST(DecodePng, BlackGreyPixelReadsAsGround) {
  PngLayout grey;
  grey.colour_type = PNG_COLOR_TYPE_GRAY;
  grey.samples = {0};
  const TileSet set = TileSet::from_image(decode_ok(encode_png(grey)));
  EXPECT_EQ(set.get_tile_type(0, 0), TileType::Ground);
}

TEST(DecodePng, BrokenFilesGiveAReason) {
  const std::vector<std::uint8_t> good = encode_rgba_png(8, 8, Pixels(8 * 8 * 4, 0));
  std::vector<std::uint8_t> truncated(good.begin(),
                                      good.begin() + static_cast<long>(good.size() / 2));
  std::vector<std::uint8_t> corrupt = good;
  // IEND fills the last 12 bytes and the IDAT checksum the 4 before them, so this flips a byte of
  // compressed data and the stored CRC no longer matches.
  corrupt[good.size() - 20] ^= 0xff;  // inside the last IDAT chunk
  std::vector<std::uint8_t> bad_ihdr = header_only_png(2, 2);
  // The IHDR data starts at 16, after the signature (8), length (4) and type (4); width and height
  // take 8 more, which puts the bit depth at 24.
  bad_ihdr[16 + 8] = 7;  // bit depth 7 does not exist (CRC fixed below)
  // A chunk's CRC covers its type and data, here 4 + 13 = 17 bytes from offset 12, and is stored
  // big-endian right after them at 29. With it recomputed, the bad depth is the only fault left.
  const std::uint32_t crc = static_cast<std::uint32_t>(crc32(0, bad_ihdr.data() + 12, 17));
  for (int i = 0; i < 4; ++i) bad_ihdr[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));

  EXPECT_EQ(decode_error({}), "file is empty");
  EXPECT_EQ(decode_error({'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}), "not a PNG file");
  // Part of the signature is not enough to count as PNG; with all eight bytes and nothing after
  // them, the next case, the file counts as truncated.
  EXPECT_EQ(decode_error({0x89, 'P', 'N', 'G'}), "not a PNG file");
  EXPECT_EQ(decode_error(std::vector<std::uint8_t>(good.begin(), good.begin() + 8)),
            "file is truncated");
  EXPECT_EQ(decode_error(truncated), "file is truncated");
  EXPECT_FALSE(decode_error(corrupt).empty());
  EXPECT_FALSE(decode_error(bad_ihdr).empty());
  EXPECT_EQ(decode_error(header_only_png(0, 5)).empty(), false);
}

TEST(DecodePng, HugeClaimedSizeIsRefusedBeforeAllocating) {
  // These files hold no pixel data, so a message about the size, not about truncation, shows that
  // the header alone was enough to refuse them.
  EXPECT_EQ(decode_error(header_only_png(100000, 100000)),
            "image is 100000 x 100000 pixels, more than 16000000");
  // 16004000 pixels, one column over the budget.
  EXPECT_EQ(decode_error(header_only_png(4001, 4000)),
            "image is 4001 x 4000 pixels, more than 16000000");
  EXPECT_FALSE(decode_error(header_only_png(20'000'000, 1)).empty());  // one side alone is too long
  // The largest sides PNG permits: at four bytes a pixel, the byte count no longer fits a signed
  // 64-bit integer.
  EXPECT_FALSE(decode_error(header_only_png(0x7fffffff, 0x7fffffff)).empty());
}

TEST(DecodePng, ExactlyTheBudgetIsAllowedThroughTheHeader) {
  // 4000 x 4000 is 16000000 pixels: accepted, then stopped by the missing pixel data.
  EXPECT_EQ(decode_error(header_only_png(4000, 4000)), "file is truncated");
}

TEST(LoadPngDeathTest, FailureNamesTheFile) {
  TempDir dir;
  const std::string path = (dir.path() / "missing \"odd\" name.png").string();
  // The body runs in a child process that leaves through _exit, so the parent's directory survives
  // for the second check. A load_png that returned would exit with 0 and fail the test.
  EXPECT_EXIT(run_like_main([&] { load_png(path); }), testing::ExitedWithCode(1),
              "^" + regex_quote(could_not_load(path, "No such file or directory")) + "\n$");
  EXPECT_EXIT(run_like_main([&] { load_png(dir.path().string()); }), testing::ExitedWithCode(1),
              regex_quote(could_not_load(dir.path().string(), "Is a directory")));
}

TEST(LoadPng, ReadsAFile) {
  TempDir dir;
  // The colours are larger than the alpha of 6, so premultiplied output would not match.
  write_file(dir.path() / "one.png", encode_rgba_png(1, 1, {9, 8, 7, 6}));
  EXPECT_EQ(load_png((dir.path() / "one.png").string()).rgba, (Pixels{9, 8, 7, 6}));
}
