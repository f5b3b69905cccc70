// Glimmerwell: opens the window, runs the game until the window closes, and
// shuts down in order (the App and its OpenGL objects before the window).
// The only output ever is the message of a fatal error, on stderr.
#include <cstdio>
#include <exception>

#include "app.h"
#include "core/fatal.h"

int main() {
  try {
    play();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
