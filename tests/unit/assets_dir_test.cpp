// The search for the assets directory: up through three ancestors first, then
// breadth first down three levels, never through links to directories.
#include "core/assets_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "scoped_dirs.h"

namespace fs = std::filesystem;

namespace {

// A search that starts five levels below a fresh temporary directory, so that
// no directory outside it is ever within reach.
class AssetsDirTest : public testing::Test {
 protected:
  TempDir root;
  fs::path top = root.path() / "t";
  fs::path start = top / "a" / "b" / "c" / "start";

  void SetUp() override { fs::create_directories(start); }
  fs::path make(const fs::path& dir) {
    fs::create_directories(dir);
    return dir;
  }
};

}  // namespace

TEST_F(AssetsDirTest, FindsTheNearestUpwardsFirst) {
  struct Case {
    std::vector<fs::path> dirs;  // every dir named assets here is created
    fs::path expected;           // empty: not found
  };
  const fs::path up1 = start.parent_path();
  const Case cases[] = {
      {{start / "assets"}, start / "assets"},
      {{up1 / "assets"}, up1 / "assets"},
      {{top / "a" / "assets"}, top / "a" / "assets"},  // third ancestor
      {{top / "assets"}, {}},                          // fourth ancestor: out of reach
      {{top / "a" / "assets", up1 / "assets"}, up1 / "assets"},
      {{start / "x" / "assets", top / "a" / "assets"}, top / "a" / "assets"},  // up before down
      {{start / "x" / "y" / "z" / "assets"}, start / "x" / "y" / "z" / "assets"},
      {{start / "x" / "y" / "z" / "w" / "assets"}, {}},  // four levels down: out of reach
      {{start / "a" / "b" / "assets", start / "z" / "assets"},
       start / "z" / "assets"},  // breadth first
  };
  for (const Case& c : cases) {
    fs::remove_all(top);
    fs::create_directories(start);
    for (const fs::path& dir : c.dirs) make(dir);
    SCOPED_TRACE(c.expected.string());
    EXPECT_EQ(search_assets_dir(start), c.expected);
  }
}

TEST_F(AssetsDirTest, AFileNamedAssetsIsNotTheDirectory) {
  std::ofstream(start / "assets") << "not a directory";
  const fs::path real = make(start / "sub" / "assets");
  EXPECT_EQ(search_assets_dir(start), real);
}

TEST_F(AssetsDirTest, DoesNotFollowLinksToDirectoriesDownwards) {
  make(root.path() / "elsewhere" / "assets");
  fs::create_directory_symlink(root.path() / "elsewhere", start / "link");
  EXPECT_EQ(search_assets_dir(start), fs::path());
}

TEST_F(AssetsDirTest, ALinkLoopEndsTheSearch) {
  fs::create_directory_symlink(start, start / "loop");
  fs::create_directory_symlink(start.parent_path(), start / "up");
  make(start / "x" / "y");
  fs::create_directory_symlink(start, start / "x" / "y" / "back");
  EXPECT_EQ(search_assets_dir(start), fs::path());
}

TEST_F(AssetsDirTest, FindAssetsDirSearchesFromTheWorkingDirectory) {
  const fs::path assets = make(start.parent_path() / "assets");
  ScopedWorkingDir cwd(start);
  EXPECT_EQ(find_assets_dir(), assets);
}

TEST_F(AssetsDirTest, NoneFoundIsFatal) {
  ScopedWorkingDir cwd(start);
  EXPECT_EXIT(run_like_main([] { find_assets_dir(); }), testing::ExitedWithCode(1),
              "Could not find the \"assets\" directory in '.*start'");
}

TEST_F(AssetsDirTest, AnUnreadableWorkingDirectoryIsFatal) {
  const fs::path doomed = make(start / "doomed");
  make(start / "assets");
  EXPECT_EXIT(run_like_main([&] {
                if (chdir(doomed.c_str()) != 0 || rmdir(doomed.c_str()) != 0) _exit(2);
                find_assets_dir();
              }),
              testing::ExitedWithCode(1),
              "Could not find the \"assets\" directory: the working directory");
}
