// The game window on SDL's offscreen driver: its size, that it cannot be
// resized, and that its context is OpenGL 3.2 or later, core profile, on an
// sRGB framebuffer the canvas can draw on.
#include "platform/window.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "platform/gl_canvas.h"

namespace {

TEST(Window, OpensAnUnresizable800By800WindowWithACoreContext) {
  Window window;
  EXPECT_EQ(window.window_size().width, 800);
  EXPECT_EQ(window.window_size().height, 800);
  EXPECT_FALSE(window.drawable_size().empty());
  EXPECT_FALSE(window.hidden());

  SDL_Window* sdl_window = SDL_GL_GetCurrentWindow();
  ASSERT_NE(sdl_window, nullptr);
  EXPECT_STREQ(SDL_GetWindowTitle(sdl_window), "Glimmerwell");
  EXPECT_EQ(SDL_GetWindowFlags(sdl_window) & SDL_WINDOW_RESIZABLE, 0u);

  GLint major = 0, minor = 0, profile = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
  EXPECT_GE(major * 10 + minor, 32);
  EXPECT_NE(profile & GL_CONTEXT_CORE_PROFILE_BIT, 0);
  EXPECT_TRUE(window.srgb_requested());

  // The canvas draws on it and finds its encoding; nothing is pending to read.
  GlCanvas canvas;
  EXPECT_TRUE(canvas.srgb_framebuffer());
  canvas.begin_frame({800, 800}, {{800.0, 800.0}});
  canvas.clear({0.314f, 0.314f, 0.314f, 1.0f});
  canvas.end_frame();
  window.swap();
  KeyEvent event;
  EXPECT_FALSE(window.poll_key_event(event));
  EXPECT_FALSE(window.should_close());
}

TEST(Window, OpensAgainAfterClosing) {
  // The video subsystem is shut down with the window and can start again.
  for (int i = 0; i < 2; ++i) {
    Window window;
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), static_cast<Uint32>(SDL_INIT_VIDEO));
  }
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

}  // namespace
