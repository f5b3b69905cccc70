// The search for the "assets" directory: the start directory, its nearest
// ancestors, then its subdirectories breadth first. Directory entries are
// visited in name order so that the first match does not depend on the file
// system's listing order.
#include "core/assets_dir.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "core/fatal.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* ASSETS_DIR_NAME = "assets";

// `dir`/assets if that is a directory (a link to one counts), else empty.
fs::path assets_in(const fs::path& dir) {
  std::error_code ec;
  fs::path candidate = dir / ASSETS_DIR_NAME;
  if (fs::is_directory(candidate, ec)) return candidate;
  return {};
}

// The real subdirectories of `dir` (links not followed), sorted; none if unreadable.
std::vector<fs::path> subdirectories(const fs::path& dir) {
  std::vector<fs::path> result;
  std::error_code ec;
  fs::directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::error_code type_ec;
    if (it->is_directory(type_ec) && !it->is_symlink(type_ec)) result.push_back(it->path());
  }
  std::sort(result.begin(), result.end());
  return result;
}

}  // namespace

fs::path search_assets_dir(const fs::path& start) {
  std::error_code ec;
  fs::path dir = fs::absolute(start, ec);
  if (ec) return {};

  // The start directory, then up to ASSETS_SEARCH_UP ancestors, nearest first.
  fs::path up = dir;
  for (int level = 0; level <= ASSETS_SEARCH_UP; ++level) {
    if (fs::path found = assets_in(up); !found.empty()) return found;
    if (!up.has_relative_path()) break;  // reached the root
    up = up.parent_path();
  }

  // Subdirectories, one level at a time, down to ASSETS_SEARCH_DOWN levels.
  std::vector<fs::path> level_dirs{dir};
  for (int level = 1; level <= ASSETS_SEARCH_DOWN; ++level) {
    std::vector<fs::path> next;
    for (const fs::path& parent : level_dirs) {
      for (fs::path& child : subdirectories(parent)) {
        if (fs::path found = assets_in(child); !found.empty()) return found;
        next.push_back(std::move(child));
      }
    }
    level_dirs = std::move(next);
  }
  return {};
}

fs::path find_assets_dir() {
  std::error_code ec;
  const fs::path cwd = fs::current_path(ec);
  if (ec)
    fatal("Could not find the \"assets\" directory: the working directory cannot be read (" +
          ec.message() + ")");
  fs::directory_iterator probe(cwd, ec);
  if (ec)
    fatal("Could not find the \"assets\" directory: the working directory '" + cwd.string() +
          "' cannot be read (" + ec.message() + ")");

  fs::path found = search_assets_dir(cwd);
  if (found.empty()) {
    fatal("Could not find the \"assets\" directory in '" + cwd.string() +
          "', in its three nearest parent directories or in its subdirectories three levels down");
  }
  return found;
}
