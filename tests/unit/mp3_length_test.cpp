// The length an MP3 declares in its Xing/Info tag: found behind an ID3v2 tag,
// in MPEG 1 and MPEG 2 frames, with or without CRC; nothing for other files.
#include "platform/mp3_length.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

void append(Bytes& out, std::initializer_list<std::uint8_t> bytes) { out.insert(out.end(), bytes); }
// Stops at the first zero byte and does not store it, so the tag comes out as its four bare
// letters, and text passed here cannot hold a zero byte.
void append_text(Bytes& out, const char* text) {
  for (const char* c = text; *c; ++c) out.push_back(static_cast<std::uint8_t>(*c));
}
// Most significant byte first: 1000 becomes 00 00 03 E8. The explicit casts are needed because
// braces refuse a narrowing conversion.
void append_be32(Bytes& out, std::uint32_t v) {
  append(out, {std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)});
}

// A first frame: header bytes 1 and 3 as given, side information of `side`
// zero bytes (after a CRC when the header asks for one), then the tag.
Bytes frame(std::uint8_t b1, std::uint8_t b3, std::size_t side, const char* tag,
            std::uint32_t flags, std::uint32_t bytes) {
  Bytes out;
  append(out, {0xFF, b1, 0x90, b3});
  // A cleared lowest bit in the second header byte announces a CRC. Its two bytes push the tag
  // back: with 32 bytes of side information it starts at 38 instead of 36.
  if ((b1 & 1) == 0) append(out, {0x12, 0x34});  // CRC
  out.resize(out.size() + side);
  append_text(out, tag);
  append_be32(out, flags);
  // Each count is present only if its flag is set, so the byte count follows the flags directly
  // for 0x2 but sits four bytes later for 0x3.
  if (flags & 1) append_be32(out, 77);  // frames
  if (flags & 2) append_be32(out, bytes);
  out.resize(out.size() + 64);
  return out;
}

Bytes with_id3v2(Bytes audio, std::uint32_t tag_size) {
  Bytes out;
  append_text(out, "ID3");
  append(out, {4, 0, 0});
  // Seven bits go in each byte, high bit clear: 300 is stored as 0, 0, 2, 44. The size leaves out
  // the ten header bytes, so the audio then starts at 310. Sizes must stay below 2^28.
  append(out, {std::uint8_t((tag_size >> 21) & 0x7F), std::uint8_t((tag_size >> 14) & 0x7F),
               std::uint8_t((tag_size >> 7) & 0x7F), std::uint8_t(tag_size & 0x7F)});
  out.resize(out.size() + tag_size);
  out.insert(out.end(), audio.begin(), audio.end());
  return out;
}

TEST(Mp3Length, TheGamesOwnEffectsDeclareTheirWholeSize) {
  const std::string path = std::string(GLIMMERWELL_SOURCE_DIR) + "/assets/audio/jump.mp3";
  std::ifstream in(path, std::ios::binary);
  const Bytes file{std::istreambuf_iterator<char>(in), {}};
  const auto length = mp3_declared_length(file);
  // Stops the test before the dereferences below; a file that failed to open reads as empty and
  // ends here too.
  ASSERT_TRUE(length);
  EXPECT_EQ(length->first_frame, 0u);
  EXPECT_EQ(length->stream_bytes, file.size());
}

TEST(Mp3Length, FoundWhereverTheFrameLayoutPutsTheTag) {
  struct Case {
    const char* name;
    Bytes file;
    std::size_t first_frame;
  };
  const Case cases[] = {
      {"MPEG 2 mono", frame(0xF3, 0xC4, 9, "Info", 0xF, 1000), 0},
      {"MPEG 2 stereo", frame(0xF3, 0x44, 17, "Xing", 0x3, 1000), 0},
      {"MPEG 1 mono", frame(0xFB, 0xC4, 17, "Info", 0x2, 1000), 0},
      {"MPEG 1 stereo", frame(0xFB, 0x04, 32, "Xing", 0x3, 1000), 0},
      {"MPEG 1 stereo with CRC", frame(0xFA, 0x04, 32, "Xing", 0x3, 1000), 0},
      {"MPEG 2.5 mono", frame(0xE3, 0xC4, 9, "Xing", 0x2, 1000), 0},
      {"behind an ID3v2 tag", with_id3v2(frame(0xFB, 0x04, 32, "Info", 0xF, 1000), 300), 310},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto length = mp3_declared_length(c.file);
    ASSERT_TRUE(length);
    EXPECT_EQ(length->first_frame, c.first_frame);
    EXPECT_EQ(length->stream_bytes, 1000u);
  }
}

TEST(Mp3Length, NothingWithoutATagThatCountsBytes) {
  const Bytes whole = frame(0xFB, 0x04, 32, "Xing", 0x3, 1000);
  // Header, side information and ten bytes of tag: the letters, the flags and half the frame
  // count, so the flagged byte count is never reached.
  const Bytes cut_in_the_tag(whole.begin(), whole.begin() + 4 + 32 + 10);
  Bytes cut_in_id3 = with_id3v2(whole, 5000);
  // Leaves 90 of the 5000 bytes the tag declares, so the frame's start at 5010 lies past the end.
  cut_in_id3.resize(100);
  Bytes riff;
  append_text(riff, "RIFF\x24\x08\x01WAVEfmt ");
  const struct {
    const char* name;
    Bytes file;
  } cases[] = {
      {"empty", {}},
      {"a WAV file", riff},
      {"no Xing or Info", frame(0xFB, 0x04, 32, "LAME", 0x3, 1000)},
      {"tag looked for at the MPEG 2 offset", frame(0xFB, 0x04, 17, "Xing", 0x3, 1000)},
      {"no byte count flagged", frame(0xFB, 0x04, 32, "Xing", 0x1, 1000)},
      {"Layer II", frame(0xFD, 0x04, 32, "Xing", 0x3, 1000)},
      {"cut inside the tag", cut_in_the_tag},
      {"cut inside the ID3v2 tag", cut_in_id3},
  };
  for (const auto& c : cases) EXPECT_FALSE(mp3_declared_length(c.file)) << c.name;
}

}  // namespace
