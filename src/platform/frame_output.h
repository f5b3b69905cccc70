// Where the game's frames go on their way to the screen, the part of the
// window that differs as a whole between the platforms: on the desktop the
// window's own framebuffer, swapped (frame_output_desktop.cpp); in a page an
// sRGB render target re-encoded onto the canvas (frame_output_browser.cpp,
// srgb_target.h). The GL canvas asks here how that framebuffer encodes
// colours. A FrameOutput is owned by the Window and needs its context current.
#pragma once

#include <SDL.h>

#include <memory>

#include "platform/frame_size.h"

class FrameOutput {
 public:
  explicit FrameOutput(SDL_Window* window);
  ~FrameOutput();
  FrameOutput(const FrameOutput&) = delete;
  FrameOutput& operator=(const FrameOutput&) = delete;

  // The window's drawable may have changed size: the frames follow it
  // (nothing is remade when the size is unchanged).
  void resize(PixelSize drawable);
  // Shows the frame just drawn.
  void show();

 private:
  struct Parts;  // each platform's own
  std::unique_ptr<Parts> parts_;
};

// Whether the framebuffer the game draws into stores sRGB, so that writes can
// be encoded from linear light. Leaves the framebuffer bindings as it found them.
bool drawn_framebuffer_is_srgb();

// Switches the sRGB encoding of writes on or off where the platform can
// (SRGB_FRAMEBUFFER, core/capabilities.h); in a page writes always encode.
void set_srgb_writes(bool on);
