// Glimmerwell: opens the window, runs the game until the window closes, and
// shuts down in order (the App and its OpenGL objects before the window).
// Nothing is read before the window is open: a window that cannot be opened
// stops the game at once. The only output ever is the message of a fatal
// error, on stderr.
// Everything lives in main()'s own frame: in the browser the loop outlives
// the call that starts it, and with it every frame but main()'s.
#include <cstdio>
#include <exception>

#include "app.h"
#include "core/fatal.h"
#include "platform/window.h"

int main() {
  try {
    Window window;
    App app;
    app.run(window);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
