// Replays every input of the PNG fuzzer's corpus through the decoder and the
// level reader: each one must decode or fail with a reason, never crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "drawing/image.h"
#include "world/tile_set.h"

TEST(PngCorpus, EveryInputDecodesOrFailsCleanly) {
  const std::filesystem::path corpus =
      std::filesystem::path(GLIMMERWELL_SOURCE_DIR) / "tests" / "fuzz" / "corpus";
  int inputs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream file(entry.path(), std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
    Image image;
    std::string error;
    if (decode_png(bytes.data(), bytes.size(), image, error)) {
      EXPECT_EQ(image.rgba.size(), std::size_t(image.width) * std::size_t(image.height) * 4);
      const TileSet set = TileSet::from_image(image);
      EXPECT_EQ(set.tiles.size(), std::size_t(image.width) * std::size_t(image.height));
    } else {
      EXPECT_FALSE(error.empty());
    }
    ++inputs;
  }
  EXPECT_GT(inputs, 0);
}
