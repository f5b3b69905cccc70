// The browser's picture: WebGL 2 has no sRGB canvas, so the game draws into
// this sRGB render target, which blends in linear light as the desktop's sRGB
// framebuffer does, and present() copies it to the canvas with one full-canvas
// triangle whose shader encodes the linear values back to sRGB. Used by the
// window in the browser build only; needs the window's context current.
#pragma once

#include "platform/gl.h"

class SrgbTarget {
 public:
  SrgbTarget();
  ~SrgbTarget();
  SrgbTarget(const SrgbTarget&) = delete;
  SrgbTarget& operator=(const SrgbTarget&) = delete;

  // Makes the target `width` x `height` pixels (its content is then lost) and
  // binds it for drawing; nothing is remade when the size is unchanged.
  void resize(int width, int height);
  // Draws the target onto the canvas, then binds the target again.
  void present();

 private:
  GLuint program_ = 0;
  GLuint vertex_array_ = 0;  // no attributes: the triangle comes from gl_VertexID
  GLuint texture_ = 0;
  GLuint framebuffer_ = 0;
  int width_ = 0;
  int height_ = 0;
};
