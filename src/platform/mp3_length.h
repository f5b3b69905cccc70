// The length an MP3 file declares for itself: the byte count in the Xing or
// Info tag that encoders such as LAME write into the first audio frame. The
// sound system compares it with the file's size to refuse a truncated file,
// which the decoder would otherwise play cut short. Decodes no audio.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

struct Mp3DeclaredLength {
  std::size_t first_frame = 0;    // offset of the first audio frame (after an ID3v2 tag)
  std::uint32_t stream_bytes = 0; // bytes the tag declares, counted from the first frame
};

// The declared length, if `file` (the whole file) starts with a Layer III
// frame, after an optional ID3v2 tag, that carries a Xing or Info tag with a
// byte count. Files without one (other formats, other encoders) give nothing.
std::optional<Mp3DeclaredLength> mp3_declared_length(std::span<const std::uint8_t> file);
