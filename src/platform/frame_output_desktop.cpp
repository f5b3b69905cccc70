// The desktop's frames: drawn into the window's own framebuffer and swapped.
#include "platform/frame_output.h"

#include "platform/gl.h"

struct FrameOutput::Parts {
  SDL_Window* window;
};

FrameOutput::FrameOutput(SDL_Window* window) : parts_(std::make_unique<Parts>(Parts{window})) {}

FrameOutput::~FrameOutput() = default;

void FrameOutput::resize(PixelSize) {}  // the framebuffer is the window's own

void FrameOutput::show() { SDL_GL_SwapWindow(parts_->window); }

namespace {
constexpr int MAX_STALE_GL_ERRORS = 32;  // bound on draining glGetError before the probe
}  // namespace

// Reads the colour encoding of the default framebuffer's back buffer (front
// buffer if single-buffered).
bool drawn_framebuffer_is_srgb() {
  GLint draw_binding = 0, read_binding = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw_binding);
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read_binding);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  for (int i = 0; i < MAX_STALE_GL_ERRORS && glGetError() != GL_NO_ERROR; ++i) {
  }
  GLint encoding = GL_LINEAR;
  for (GLenum attachment : {GL_BACK_LEFT, GL_FRONT_LEFT}) {
    GLint value = GL_LINEAR;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment,
                                          GL_FRAMEBUFFER_ATTACHMENT_COLOR_ENCODING, &value);
    if (glGetError() == GL_NO_ERROR) {
      encoding = value;
      break;
    }
  }
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw_binding));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read_binding));
  return encoding == GL_SRGB;
}

void set_srgb_writes(bool on) {
  if (on) {
    glEnable(GL_FRAMEBUFFER_SRGB);
  } else {
    glDisable(GL_FRAMEBUFFER_SRGB);
  }
}
