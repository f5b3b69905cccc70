// The one reader of asset files: a regular file of at most MAX_ASSET_BYTES is
// read whole; a named pipe, a device, a directory or a larger file in an
// asset's place is refused at once, with a reason, before a byte is read.
// Each case reads in a child process with a time limit, so that a reader that
// blocks on a pipe or reads /dev/zero for ever fails the case instead of
// stalling the tests.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "core/asset_file.h"
#include "../support/child_process.h"
#include "../support/readable_name.h"
#include "scoped_dirs.h"

namespace fs = std::filesystem;

namespace {

// A sparse file of `size` bytes: it takes no room on the disk.
void make_sparse(const fs::path& path, std::uint64_t size) {
  std::ofstream(path, std::ios::binary).close();
  fs::resize_file(path, size);
}

struct ReadCase {
  const char* name;
  std::function<fs::path(const fs::path& dir)> make;  // puts the asset in `dir`, gives its path
  std::string expected;  // what the child reports: "read N bytes" or "refused: reason"
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

const std::string TOO_LARGE = "refused: the file holds " + std::to_string(MAX_ASSET_BYTES + 1) +
                              " bytes, more than the " + std::to_string(MAX_ASSET_BYTES) +
                              " an asset may have";

const ReadCase CASES[] = {
    {"a regular file is read whole",
     [](const fs::path& dir) {
       std::ofstream(dir / "a.png", std::ios::binary) << "seven b";
       return dir / "a.png";
     },
     "read 7 bytes: seven b"},
    {"an empty file gives no bytes",
     [](const fs::path& dir) {
       std::ofstream(dir / "a.png").close();
       return dir / "a.png";
     },
     "read 0 bytes: "},
    {"a link to a regular file is read",
     [](const fs::path& dir) {
       std::ofstream(dir / "real", std::ios::binary) << "linked";
       fs::create_symlink(dir / "real", dir / "a.png");
       return dir / "a.png";
     },
     "read 6 bytes: linked"},
    {"a missing file", [](const fs::path& dir) { return dir / "a.png"; },
     "refused: No such file or directory"},
    {"a directory",
     [](const fs::path& dir) {
       fs::create_directory(dir / "a.png");
       return dir / "a.png";
     },
     "refused: Is a directory"},
    {"a named pipe no one writes to",
     [](const fs::path& dir) {
       if (mkfifo((dir / "a.png").c_str(), 0600) != 0) std::perror("mkfifo");
       return dir / "a.png";
     },
     "refused: not a regular file but a named pipe"},
    {"the endless device /dev/zero", [](const fs::path&) { return fs::path("/dev/zero"); },
     "refused: not a regular file but a device"},
    {"a link to /dev/zero",
     [](const fs::path& dir) {
       fs::create_symlink("/dev/zero", dir / "a.png");
       return dir / "a.png";
     },
     "refused: not a regular file but a device"},
    {"a file one byte over the limit",
     [](const fs::path& dir) {
       make_sparse(dir / "a.png", MAX_ASSET_BYTES + 1);
       return dir / "a.png";
     },
     TOO_LARGE},
    {"a 2 GB file",
     [](const fs::path& dir) {
       make_sparse(dir / "a.png", std::uint64_t{2} << 30);
       return dir / "a.png";
     },
     "refused: the file holds 2147483648 bytes, more than the " + std::to_string(MAX_ASSET_BYTES) +
         " an asset may have"},
};

class ReadAssetFile : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadAssetFile, ReadsOnlyARegularFileOfAtMostTheLimit) {
  const TempDir dir;
  const fs::path path = GetParam().make(dir.path());
  const ChildResult result = run_in_child(
      [&] {
        std::vector<std::uint8_t> bytes;
        std::string reason;
        if (read_asset_file(path.string(), bytes, reason)) {
          const std::string text(bytes.begin(), bytes.end());
          std::printf("read %zu bytes: %s", bytes.size(), text.c_str());
        } else {
          std::printf("refused: %s", reason.c_str());
        }
        return 0;
      },
      std::chrono::seconds(60));
  EXPECT_EQ(result.how(), "exit status 0") << result.err;
  EXPECT_EQ(result.out, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(AnAssetThatIs, ReadAssetFile, testing::ValuesIn(CASES), ReadableName());

TEST(ReadAssetFile, AFileOfExactlyTheLimitIsReadWhole) {
  const TempDir dir;
  make_sparse(dir.path() / "big.png", MAX_ASSET_BYTES);
  std::vector<std::uint8_t> bytes;
  std::string reason;
  ASSERT_TRUE(read_asset_file((dir.path() / "big.png").string(), bytes, reason)) << reason;
  EXPECT_EQ(bytes.size(), MAX_ASSET_BYTES);
}

}  // namespace
