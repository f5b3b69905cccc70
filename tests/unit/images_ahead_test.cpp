// Images decoded ahead on a thread of their own: whoever takes one gets what
// decoding the file then would have given, the pixels as its request prepares
// them or read_png's very message, once; a texture's file is found in the
// assets directory as load_texture finds it, and a texture taken from there
// is the one the file makes.
#include "drawing/images_ahead.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/recording_canvas.h"
#include "core/assets_dir.h"
#include "drawing/texture_file.h"
#include "png_writer.h"
#include "scoped_dirs.h"

namespace {

MipmappedImage as_is(Image image) { return MipmappedImage{{std::move(image)}}; }

TEST(ImagesAhead, ATakenImageIsTheDecodedOneAsPreparedAndOnlyOnce) {
  TempDir dir;
  const ScopedWorkingDir in(dir.path());
  const std::vector<std::uint8_t> rgba = {10, 20, 30, 255, 40, 50, 60, 128};
  write_file(dir.path() / "two.png", encode_rgba_png(2, 1, rgba));
  write_file(dir.path() / "other.png", encode_rgba_png(2, 1, rgba));
  const ImagesAhead ahead({{"two.png", false, with_mipmaps}, {"other.png", false, as_is}});

  std::optional<ImageAhead> taken = take_image_ahead("two.png");
  ASSERT_TRUE(taken.has_value());
  EXPECT_EQ(taken->error, "");
  ASSERT_EQ(taken->image.levels.size(), 2u);
  EXPECT_EQ(taken->image.levels[0].rgba, rgba);
  EXPECT_EQ(taken->image.levels[1].width, 1);
  EXPECT_FALSE(take_image_ahead("two.png").has_value()) << "taken twice";
  EXPECT_FALSE(take_image_ahead("three.png").has_value()) << "never asked for";
  EXPECT_EQ(take_image_ahead("other.png")->image.levels.size(), 1u);
}

TEST(ImagesAhead, ABrokenOrMissingFileGivesReadPngsOwnMessage) {
  TempDir dir;
  const ScopedWorkingDir in(dir.path());
  write_file(dir.path() / "broken.png", {1, 2, 3});
  const ImagesAhead ahead({{"broken.png", false, as_is}, {"missing.png", false, as_is}});
  for (const char* file : {"broken.png", "missing.png"}) {
    Image image;
    std::string message;
    ASSERT_FALSE(read_png(file, image, message));
    const std::optional<ImageAhead> taken = take_image_ahead(file);
    ASSERT_TRUE(taken.has_value()) << file;
    EXPECT_EQ(taken->error, message);
  }
}

TEST(ImagesAhead, NothingIsAheadWithoutOne) {
  EXPECT_FALSE(take_image_ahead("assets/icons/glimmerwell.png").has_value());
}

TEST(ImagesAhead, ATextureIsTakenAsLoadTextureNamesItAndMakesTheSameTexture) {
  // The tests run in the source tree, where the game's assets are.
  RecordingCanvas direct;
  const std::unique_ptr<Texture> loaded = load_texture(direct, "press_enter.png");
  const std::string path = (find_assets_dir() / "textures" / "press_enter.png").string();
  {
    const ImagesAhead ahead({texture_request("press_enter.png")});
    RecordingCanvas from_ahead;
    const std::unique_ptr<Texture> made = load_texture(from_ahead, "press_enter.png");
    EXPECT_FALSE(take_image_ahead(path).has_value()) << "load_texture did not take it";
    EXPECT_EQ(static_cast<const RecordedTexture&>(*made).image().rgba,
              static_cast<const RecordedTexture&>(*loaded).image().rgba);
  }
}

}  // namespace
