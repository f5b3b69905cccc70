// The game's start-up as the title-screen benchmark (bench/cpu_title.sh) times
// it: the game's own main() with a RunObserver that writes the wall-clock time
// of the first frame on screen (after its buffer swap), in nanoseconds since
// the epoch, to the file named on the command line. Otherwise the game runs as
// it is until its window closes; the game binary itself writes nothing.
// Run it from the source directory, with a display.
// Usage: first_frame FILE
#include <time.h>

#include <cstdio>
#include <exception>

#include "app.h"
#include "platform/window.h"

namespace {

class FirstFrameNote : public RunObserver {
 public:
  explicit FirstFrameNote(const char* path) : path_(path) {}

  void updated(const Game&, LoopTime) override {}

  void rendered(const Game&, LoopTime, bool shown) override {
    if (!shown || noted_) return;
    noted_ = true;
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    if (std::FILE* file = std::fopen(path_, "w")) {
      std::fprintf(file, "%lld%09ld\n", static_cast<long long>(ts.tv_sec), ts.tv_nsec);
      std::fclose(file);
    }
  }

 private:
  const char* path_;
  bool noted_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: first_frame FILE\n");
    return 2;
  }
  try {
    FirstFrameNote note(argv[1]);
    Window window;
    App app;
    app.run(window, &note);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
