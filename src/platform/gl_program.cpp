/*
 * Turns GLSL source strings into linked GL programs, in one call or a piece at a time, and feeds
 * the uniforms of the shared projection. Both ways run the same compile and link helpers;
 * StagedProgram adds only a record of how far the build has come. Failures end in fatal() inside
 * those helpers. Linking uses up the two shaders, so their handles must not be used after
 * link_program.
 */
#include "platform/gl_program.h"

#include <span>
#include <string>
#include <utility>

#include "core/fatal.h"

namespace {

constexpr const char* VERSION_LINE = GLSL_HEADER;  // platform/gl.h

// Stops the game with the driver's log when a shader did not compile or a
// program did not link; deletes the object first.
void require(GLuint object, GLenum status, void (*get_status)(GLuint, GLenum, GLint*),
             void (*get_log)(GLuint, GLsizei, GLsizei*, GLchar*), void (*drop)(GLuint),
             const char* failure) {
  // Stays GL_FALSE if the query itself fails, for instance on object 0, so that this counts as a
  // failure too.
  GLint ok = GL_FALSE;
  get_status(object, status, &ok);
  if (ok == GL_TRUE) return;
  char log[1024] = {};
  get_log(object, sizeof log, nullptr, log);
  drop(object);
  fatal(std::string(failure) + log);
}

// Compiles the pieces of source as one.
GLuint compile_shader(GLenum kind, std::initializer_list<const char*> pieces) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, static_cast<GLsizei>(pieces.size()), pieces.begin(), nullptr);
  glCompileShader(shader);
  require(shader, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog, glDeleteShader,
          "Could not compile the drawing shader: ");
  return shader;
}

// Maps a point in window pixels (y down) into the drawable. The picture's
// corner and scale come first, so that a picture at (0, 0) with scale 1 maps
// exactly as "position * 2 / size - 1" does.
constexpr const char* PROJECTION = R"(
uniform vec2 drawable;  // framebuffer pixels
uniform vec4 picture;   // top-left corner in framebuffer pixels; framebuffer pixels a window pixel
vec4 clip_position(vec2 position) {
  vec2 pixel = picture.xy + position * picture.zw;
  return vec4(pixel.x * 2.0 / drawable.x - 1.0, 1.0 - pixel.y * 2.0 / drawable.y, 0.0, 1.0);
}
)";

}  // namespace

namespace {

GLuint compile_vertex_shader(const char* source, bool projected) {
  // The version line must come first in GLSL, and clip_position must be declared ahead of the
  // source that calls it.
  return projected ? compile_shader(GL_VERTEX_SHADER, {VERSION_LINE, PROJECTION, source})
                   : compile_shader(GL_VERTEX_SHADER, {VERSION_LINE, source});
}

GLuint compile_fragment_shader(const char* source) {
  return compile_shader(GL_FRAGMENT_SHADER, {VERSION_LINE, source});
}

// Links the two compiled shaders, which it then lets go.
GLuint link_program(GLuint vertex, GLuint fragment, std::span<const AttributeSlot> attributes) {
  const GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  // Attribute locations take effect only at the next link; bound after it, the slots would not be
  // the ones the caller asked for.
  for (const AttributeSlot& attribute : attributes) {
    glBindAttribLocation(program, attribute.slot, attribute.name);
  }
  gl_bind_colour_output(program, "out_colour");
  glLinkProgram(program);
  // Done before the link is checked, so that the failure path has only the program left to delete.
  glDeleteShader(vertex);  // flagged; freed with the program
  glDeleteShader(fragment);
  require(program, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog, glDeleteProgram,
          "Could not link the drawing shader: ");
  return program;
}

}  // namespace

GLuint build_program(const char* vertex_source, const char* fragment_source,
                     std::initializer_list<AttributeSlot> attributes) {
  const GLuint vertex = compile_vertex_shader(vertex_source, true);
  const GLuint fragment = compile_fragment_shader(fragment_source);
  return link_program(vertex, fragment, attributes);
}

GLuint build_unprojected_program(const char* vertex_source, const char* fragment_source) {
  const GLuint vertex = compile_vertex_shader(vertex_source, false);
  const GLuint fragment = compile_fragment_shader(fragment_source);
  return link_program(vertex, fragment, {});
}

// Makes no GL call. The attribute list is copied because an initializer_list does not keep its
// array alive beyond the call.
StagedProgram::StagedProgram(const char* vertex_source, const char* fragment_source,
                             std::initializer_list<AttributeSlot> attributes, bool projected)
    : vertex_source_(vertex_source),
      fragment_source_(fragment_source),
      attributes_(attributes),
      projected_(projected) {}

StagedProgram::~StagedProgram() {
  if (vertex_ != 0) glDeleteShader(vertex_);
  if (fragment_ != 0) glDeleteShader(fragment_);
  if (program_ != 0) glDeleteProgram(program_);
}

// The handles are the state: no vertex shader, then no fragment shader, then both, then a program.
// A new object returns true three times and false from the fourth call on.
bool StagedProgram::step() {
  if (program_ != 0) return false;
  if (vertex_ == 0) {
    vertex_ = compile_vertex_shader(vertex_source_, projected_);
  } else if (fragment_ == 0) {
    fragment_ = compile_fragment_shader(fragment_source_);
  } else {
    // link_program deletes both shaders, so the members are cleared first and the destructor does
    // not delete them again.
    const GLuint vertex = std::exchange(vertex_, 0);
    const GLuint fragment = std::exchange(fragment_, 0);
    program_ = link_program(vertex, fragment, attributes_);
  }
  return true;
}

GLuint StagedProgram::program() {
  while (step()) {
  }
  return program_;
}

ProjectionUniforms projection_uniforms(GLuint program) {
  return {glGetUniformLocation(program, "drawable"), glGetUniformLocation(program, "picture")};
}

void set_projection(const ProjectionUniforms& uniforms, PixelSize drawable,
                    const PicturePlacement& picture) {
  glUniform2f(uniforms.drawable, static_cast<float>(drawable.width),
              static_cast<float>(drawable.height));
  // The scale fills both z and w, the factors of x and y in clip_position. With an 800 by 600
  // drawable and the picture at (100, 50) with scale 2, window point (50, 25) lands on pixel (200,
  // 100), clip position (-0.5, 0.667).
  glUniform4f(uniforms.picture, static_cast<float>(picture.x), static_cast<float>(picture.y),
              static_cast<float>(picture.scale), static_cast<float>(picture.scale));
}
