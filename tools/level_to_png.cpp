// Converts level text sources (tools/levels/level_NN.txt) into the level images
// the game reads (assets/levels/level_NN.png): 8-bit RGBA, one pixel per cell.
//
// Usage: level_to_png OUT_DIR SOURCE.txt...
//   writes OUT_DIR/<name of SOURCE without .txt>.png for every source.
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/fatal.h"
#include "level_text.h"

namespace {

LevelText read_level_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) fatal(could_not_load(path.string(), "cannot open the file"));
  std::ostringstream text;
  text << in.rdbuf();
  LevelText level;
  std::string error;
  if (!parse_level_text(text.str(), level, error)) fatal(could_not_load(path.string(), error));
  return level;
}

void write_png(const Image& image, const std::filesystem::path& path) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGBA;
  if (png_image_write_to_file(&png, path.string().c_str(), 0, image.rgba.data(), 0, nullptr) == 0) {
    fatal("Could not write '" + path.string() + "': " + png.message);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: level_to_png OUT_DIR SOURCE.txt...\n", stderr);
    return 2;
  }
  try {
    const std::filesystem::path out_dir = argv[1];
    for (int i = 2; i < argc; ++i) {
      const std::filesystem::path source = argv[i];
      write_png(level_image(read_level_text(source)), out_dir / source.stem().concat(".png"));
    }
  } catch (const FatalError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
