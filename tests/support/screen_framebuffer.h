// A screen of any size for the GL tests: an sRGB framebuffer like the window's,
// bound while it lives, and read back pixel by pixel.
#pragma once

#include <epoxy/gl.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/frame_size.h"

class ScreenFramebuffer {
 public:
  ScreenFramebuffer(int width, int height) : width_(width), height_(height) {
    glGenRenderbuffers(1, &colour_);
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_SRGB8_ALPHA8, width, height);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
  }
  ~ScreenFramebuffer() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteRenderbuffers(1, &colour_);
  }
  ScreenFramebuffer(const ScreenFramebuffer&) = delete;
  ScreenFramebuffer& operator=(const ScreenFramebuffer&) = delete;

  bool complete() const {
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  PixelSize size() const { return {width_, height_}; }

  // Every pixel, rows from the top.
  void read() {
    pixels_.resize(static_cast<std::size_t>(width_) * height_ * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
  }
  // The pixel at (x, y), y down, of the last read().
  std::array<int, 3> at(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(height_ - 1 - y) * width_ + x) * 4;
    return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
  }

 private:
  int width_, height_;
  GLuint colour_ = 0;
  GLuint framebuffer_ = 0;
  std::vector<std::uint8_t> pixels_;
};
