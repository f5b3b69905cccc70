// Reading an asset file whole, the one way every asset is read: the PNG
// decoder (level images, textures, the window's icon), the sound system and
// the glyph cache all call it. Only a regular file of at most MAX_ASSET_BYTES
// is read; anything else in an asset's place (a named pipe, a device such as
// /dev/zero, a directory, a huge file) is refused before a byte is read, and
// the file is opened without blocking, so no asset can stall the game or
// exhaust its memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Far above any asset of the game (the largest, the font, is under 0.5 MB),
// and enough for the largest image the PNG decoder accepts.
inline constexpr std::uint64_t MAX_ASSET_BYTES = std::uint64_t{64} << 20;

// The whole file at `path` into `bytes`. False, with the reason in words
// ("No such file or directory", "Is a directory", "not a regular file but a
// named pipe", "the file holds ... bytes, more than ..."), when it cannot be
// read. Safe on any thread.
bool read_asset_file(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& reason);
