// Glimmerwell: opens the window, runs the game until the window closes, and
// shuts down in order (the App and its OpenGL objects before the window).
// The only output ever is the message of a fatal error, on stderr.
// The images decoded ahead, the window and the App live in one Session on
// the heap, which the loop reaches through one pointer: in the browser the
// loop runs on after this call's stack has been given up, with nothing on it
// that the loop uses.
#include <cstdio>
#include <exception>
#include <memory>

#include "app.h"
#include "core/fatal.h"

int main() {
  try {
    const auto session = std::make_unique<Session>();
    session->run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
