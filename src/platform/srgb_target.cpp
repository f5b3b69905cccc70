#include "platform/srgb_target.h"

#include <string>

#include "core/fatal.h"
#include "platform/gl_program.h"

namespace {

// One triangle that covers the whole canvas.
constexpr const char* PRESENT_VERTEX_SHADER = R"(
void main() {
  vec2 corner = vec2(float((gl_VertexID & 1) << 2), float((gl_VertexID & 2) << 1));
  gl_Position = vec4(corner - 1.0, 0.0, 1.0);
}
)";

// The target's pixel under this one, read as linear light (the sRGB texture
// decodes it) and written encoded by the standard sRGB curve.
constexpr const char* PRESENT_FRAGMENT_SHADER = R"(
uniform sampler2D picture;
out vec4 out_colour;
vec3 encode(vec3 c) {
  return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(vec3(0.0031308), c));
}
void main() {
  vec4 c = texelFetch(picture, ivec2(gl_FragCoord.xy), 0);
  out_colour = vec4(encode(c.rgb), 1.0);
}
)";

}  // namespace

SrgbTarget::SrgbTarget() {
  program_ = build_unprojected_program(PRESENT_VERTEX_SHADER, PRESENT_FRAGMENT_SHADER);
  glUseProgram(program_);
  glUniform1i(glGetUniformLocation(program_, "picture"), 0);
  glGenVertexArrays(1, &vertex_array_);
  glGenTextures(1, &texture_);
  glGenFramebuffers(1, &framebuffer_);
}

SrgbTarget::~SrgbTarget() {
  glDeleteFramebuffers(1, &framebuffer_);
  glDeleteTextures(1, &texture_);
  glDeleteVertexArrays(1, &vertex_array_);
  glDeleteProgram(program_);
}

void SrgbTarget::resize(int width, int height) {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               nullptr);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    fatal("Could not make the sRGB render target of " + std::to_string(width) + "x" +
          std::to_string(height) + " pixels");
  }
}

void SrgbTarget::present() {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width_, height_);
  // The whole canvas, the bars beside the picture included: the frame left
  // the scissor test on the picture.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glUseProgram(program_);
  glBindVertexArray(vertex_array_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
}
