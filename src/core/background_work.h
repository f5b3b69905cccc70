// Work done in steps beside the game, owned by whoever started it. Where the
// platform gives the game a second thread (the desktop), the steps run there
// one after another; where it gives one thread (the browser), each of the
// owner's polls runs one step on its own thread, between frames. Either way
// the owner never waits for more than one step, and dropping the work stops
// it between two steps and waits for that step alone.
// The platform says which kind it runs (ResourceFactory::start_work); texture
// files read their sharper sets with it (drawing/texture_file.h).
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

// One step: does a piece of the work and says whether any is left. It may
// touch only what the owner leaves alone until finished() says true.
using WorkStep = std::function<bool()>;

enum class WorkMode {
  Thread,  // the steps run on a thread of the work's own
  Polled,  // each finished() that finds work left runs one step
};

class BackgroundWork {
 public:
  // Starts `step` running in `mode`. A thread that cannot be made falls back to Polled.
  BackgroundWork(WorkStep step, WorkMode mode);
  // Stops the work between two steps; waits for the step under way, if any.
  ~BackgroundWork();
  BackgroundWork(const BackgroundWork&) = delete;
  BackgroundWork& operator=(const BackgroundWork&) = delete;

  // Whether every step has run; once true, what the steps made is the
  // owner's. Polled: runs the next step first, if any is left.
  bool finished();

 private:
  WorkStep step_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> finished_{false};
  std::thread thread_;  // Thread mode only
};
