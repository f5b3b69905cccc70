#include "platform/mp3_length.h"

#include <cstring>

namespace {

constexpr std::size_t ID3V2_HEADER_BYTES = 10;
constexpr std::size_t ID3V2_FOOTER_BYTES = 10;
constexpr std::uint8_t ID3V2_FOOTER_FLAG = 0x10;
constexpr std::size_t FRAME_HEADER_BYTES = 4;
constexpr std::size_t CRC_BYTES = 2;
constexpr std::uint32_t XING_FRAMES_FLAG = 0x1;
constexpr std::uint32_t XING_BYTES_FLAG = 0x2;

// Frame header fields (ISO 11172-3 / 13818-3).
constexpr unsigned VERSION_MPEG1 = 3;  // 0 is MPEG 2.5, 2 is MPEG 2, 1 is reserved
constexpr unsigned VERSION_RESERVED = 1;
constexpr unsigned LAYER_III = 1;
constexpr unsigned CHANNEL_MODE_MONO = 3;

std::uint32_t big_endian_32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         std::uint32_t{p[3]};
}

// Where the audio starts: after the ID3v2 tag, if there is one.
std::optional<std::size_t> first_frame_offset(std::span<const std::uint8_t> file) {
  if (file.size() < ID3V2_HEADER_BYTES || std::memcmp(file.data(), "ID3", 3) != 0) return 0;
  // The tag size is "syncsafe": four bytes of seven bits each.
  std::size_t size = 0;
  for (std::size_t i = 6; i < 10; ++i) {
    if (file[i] & 0x80) return std::nullopt;
    size = (size << 7) | file[i];
  }
  size += ID3V2_HEADER_BYTES;
  if (file[5] & ID3V2_FOOTER_FLAG) size += ID3V2_FOOTER_BYTES;
  return size;
}

// Bytes of side information between a Layer III frame's header and its data,
// where the Xing tag sits in the first frame.
std::size_t side_info_bytes(unsigned version, unsigned channel_mode) {
  const bool mono = channel_mode == CHANNEL_MODE_MONO;
  if (version == VERSION_MPEG1) return mono ? 17 : 32;
  return mono ? 9 : 17;
}

}  // namespace

std::optional<Mp3DeclaredLength> mp3_declared_length(std::span<const std::uint8_t> file) {
  const std::optional<std::size_t> frame = first_frame_offset(file);
  if (!frame || *frame > file.size() || file.size() - *frame < FRAME_HEADER_BYTES) {
    return std::nullopt;
  }
  const std::uint8_t* header = file.data() + *frame;
  if (header[0] != 0xFF || (header[1] & 0xE0) != 0xE0) return std::nullopt;  // no frame sync
  const unsigned version = (header[1] >> 3) & 0x3;
  const unsigned layer = (header[1] >> 1) & 0x3;
  const bool has_crc = (header[1] & 0x1) == 0;
  const unsigned channel_mode = (header[3] >> 6) & 0x3;
  if (version == VERSION_RESERVED || layer != LAYER_III) return std::nullopt;

  std::size_t at = *frame + FRAME_HEADER_BYTES + (has_crc ? CRC_BYTES : 0) +
                   side_info_bytes(version, channel_mode);
  // "Xing" or "Info", the flags, then the frame count and the byte count if flagged.
  if (file.size() < at + 8) return std::nullopt;
  if (std::memcmp(file.data() + at, "Xing", 4) != 0 && std::memcmp(file.data() + at, "Info", 4) != 0) {
    return std::nullopt;
  }
  const std::uint32_t flags = big_endian_32(file.data() + at + 4);
  at += 8;
  if (flags & XING_FRAMES_FLAG) at += 4;
  if (!(flags & XING_BYTES_FLAG) || file.size() < at + 4) return std::nullopt;
  return Mp3DeclaredLength{*frame, big_endian_32(file.data() + at)};
}
