// The main of every test binary: the tests run in the source tree, where the
// game finds its "assets" directory as it does when started there, so a test
// binary gives the same results whatever directory it is started from.
// gtest's death tests go back to the starting directory before they start
// the binary again, so a relative path to it still works.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  std::error_code ec;
  std::filesystem::current_path(GLIMMERWELL_SOURCE_DIR, ec);
  if (ec) {
    std::fprintf(stderr, "Could not enter the source tree '%s': %s\n", GLIMMERWELL_SOURCE_DIR,
                 ec.message().c_str());
    return 1;
  }
  return RUN_ALL_TESTS();
}
