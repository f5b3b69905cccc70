// Loading levels from assets/levels under the working directory: a good file,
// and every kind of bad file stopping the game with a message naming it.
#include <gtest/gtest.h>

#include "png_writer.h"
#include "scoped_dirs.h"
#include "world/tile_set.h"

TEST(TileSetLoad, ReadsTheLevelFromTheAssetsDirectory) {
  TempDir dir;
  // One opaque black and one opaque red pixel in a single row: cells 0 and 1 of ring 0.
  write_file(dir.path() / "assets" / "levels" / "level_01.png",
             encode_rgba_png(2, 1, {0, 0, 0, 255, 255, 0, 0, 255}));
  ScopedWorkingDir cwd(dir.path());
  const TileSet set = TileSet::load("level_01.png");
  EXPECT_EQ(set.num_p(), 2u);
  EXPECT_EQ(set.get_tile_type(0, 0), TileType::Ground);
  EXPECT_EQ(set.get_tile_type(0, 1), TileType::Deadly);
}

TEST(TileSetLoadDeathTest, BadLevelFilesStopWithTheFileNamed) {
  TempDir dir;
  const auto levels = dir.path() / "assets" / "levels";
  // Cut to 40 bytes below, this keeps the 8-byte signature and the 25-byte header chunk, so the
  // file is still recognised as a PNG and fails for its missing data.
  const std::vector<std::uint8_t> good =
      encode_rgba_png(16, 16, std::vector<std::uint8_t>(16 * 16 * 4, 0));
  const std::vector<std::uint8_t> huge = header_only_png(100000, 100000);

  struct Case {
    const char* file;
    std::vector<std::uint8_t> bytes;
    // Tells a file that is absent from one that exists with no bytes; both have an empty byte
    // list.
    bool create;
    const char* reason;  // a regular expression
  };
  const Case cases[] = {
      {"missing.png", {}, false, "No such file or directory"},
      {"empty.png", {}, true, "file is empty"},
      {"truncated.png", {good.begin(), good.begin() + 40}, true, "file is truncated"},
      {"text.png",
       {'h', 'e', 'l', 'l', 'o', '\n', 'w', 'o', 'r', 'l', 'd'},
       true,
       "not a PNG file"},
      {"huge.png", huge, true, "image is 100000 x 100000 pixels, more than 16000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    if (c.create) write_file(levels / c.file, c.bytes);
  }
  // The directory must exist for missing.png too, so that the error concerns the file and not the
  // assets directory.
  std::filesystem::create_directories(levels);
  ScopedWorkingDir cwd(dir.path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Taken from current_path() after the change of directory, because its spelling can differ
    // from dir.path() when the temporary directory is reached through a symbolic link.
    const std::string path =
        (std::filesystem::current_path() / "assets" / "levels" / c.file).string();
    // The path is quoted because its dots would match any character, while the reason stays a
    // pattern. The anchors allow no other output around the message.
    EXPECT_EXIT(run_like_main([&] { TileSet::load(c.file); }), testing::ExitedWithCode(1),
                "^" + regex_quote(could_not_load(path, "")) + c.reason + "\n$");
  }
}

TEST(TileSetLoadDeathTest, NoAssetsDirectoryIsFatal) {
  TempDir dir;
  const auto deep = dir.path() / "a" / "b" / "c" / "d";
  std::filesystem::create_directories(deep);
  ScopedWorkingDir cwd(deep);
  EXPECT_EXIT(run_like_main([] { TileSet::load("level_01.png"); }), testing::ExitedWithCode(1),
              "Could not find the \"assets\" directory");
}
