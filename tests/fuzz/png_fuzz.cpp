// libFuzzer target for the level loader: arbitrary bytes through the PNG
// decoder and, when they decode, through the level reader. Built only with
// -DGLIMMERWELL_FUZZ=ON and clang; run with the seeds in tests/fuzz/corpus.
#include <cstddef>
#include <cstdint>
#include <string>

#include "drawing/image.h"
#include "world/tile_set.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Image image;
  std::string error;
  if (decode_png(data, size, image, error)) {
    const TileSet set = TileSet::from_image(image);
    if (set.tiles.size() !=
        static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)) {
      __builtin_trap();
    }
  } else if (error.empty()) {
    __builtin_trap();  // every failure has a reason
  }
  return 0;
}
