// Finds the directory named "assets": in the working directory, then in up to
// three of its ancestors (nearest first), then in the working directory's
// subdirectories down to three levels deep. Symbolic links to directories are
// not followed in the downward search, so it cannot loop.
#pragma once

#include <filesystem>

inline constexpr int ASSETS_SEARCH_UP = 3;
inline constexpr int ASSETS_SEARCH_DOWN = 3;

// Fatal if there is none or the working directory cannot be read.
std::filesystem::path find_assets_dir();

// The same search from `start`; empty path if none.
std::filesystem::path search_assets_dir(const std::filesystem::path& start);
