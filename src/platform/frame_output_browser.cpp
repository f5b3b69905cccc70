// A page's frames: WebGL 2 has no sRGB canvas, so the game draws into an sRGB
// render target (srgb_target.h), bound for drawing before the canvas is made,
// and each frame is re-encoded onto the canvas. The browser shows the canvas
// once the step that drew it returns.
#include "platform/frame_output.h"

#include "platform/gl.h"
#include "platform/srgb_target.h"

struct FrameOutput::Parts {
  SrgbTarget target;
};

FrameOutput::FrameOutput(SDL_Window* window) : parts_(std::make_unique<Parts>()) {
  PixelSize drawable;
  SDL_GL_GetDrawableSize(window, &drawable.width, &drawable.height);
  resize(drawable);
}

FrameOutput::~FrameOutput() = default;

void FrameOutput::resize(PixelSize drawable) { parts_->target.resize(drawable.width, drawable.height); }

void FrameOutput::show() { parts_->target.present(); }

// Reads the encoding of whatever is bound for drawing: the sRGB target.
bool drawn_framebuffer_is_srgb() {
  GLint binding = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &binding);
  if (binding == 0) return false;
  GLint encoding = GL_LINEAR;
  glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                        GL_FRAMEBUFFER_ATTACHMENT_COLOR_ENCODING, &encoding);
  return encoding == GL_SRGB;
}

// OpenGL ES always encodes into an sRGB target and cannot be told not to.
void set_srgb_writes(bool) {}
