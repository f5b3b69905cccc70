// Glimmerwell: opens the window, runs the game until the window closes, and
// shuts down in order (the App and its OpenGL objects before the window).
// The images of the first frame are decoded while the window opens. The only
// output ever is the message of a fatal error, on stderr.
// Everything lives in main()'s own frame: in the browser the loop outlives
// the call that starts it, and with it every frame but main()'s.
#include <cstdio>
#include <exception>

#include "app.h"
#include "core/fatal.h"
#include "drawing/images_ahead.h"
#include "platform/window.h"

int main() {
  try {
    const ImagesAhead ahead(first_frame_images());
    Window window;
    App app;
    app.run(window);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
