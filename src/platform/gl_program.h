// Building the canvas's shader programs, and the projection every one of its
// vertex shaders shares.
#pragma once

#include "platform/gl.h"

#include <initializer_list>
#include <vector>

#include "platform/frame_size.h"

// A vertex attribute's slot and its name in the shader, bound before linking.
struct AttributeSlot {
  GLuint slot;
  const char* name;
};

// Compiles and links the two shaders, the attributes in their slots and the
// fragment output "out_colour" in draw buffer 0. Fatal with the driver's log
// if either does not compile or they do not link. Both sources are GLSL 1.50
// without the #version line, which is put ahead of them; the vertex shader
// may call vec4 clip_position(vec2 position), which maps a point in window
// pixels (y down) to clip space through the uniforms set by set_projection.
GLuint build_program(const char* vertex_source, const char* fragment_source,
                     std::initializer_list<AttributeSlot> attributes);
// The same for a vertex shader that places its vertices itself, without
// clip_position.
GLuint build_unprojected_program(const char* vertex_source, const char* fragment_source);

// A program built in three pieces, so that building it can be spread over
// frames: compile the vertex shader, compile the fragment shader, link. Each
// step() does the next piece; program() does whatever is left, so a program
// wanted before its last step is still built, at once. Failures are fatal as
// with build_program, at the step that meets them. Needs the context current
// from the first step to the destructor; the sources must outlive it.
class StagedProgram {
 public:
  static constexpr int PIECES = 3;  // vertex shader, fragment shader, link

  // `projected`: the vertex shader may call clip_position (build_program);
  // otherwise it places its vertices itself (build_unprojected_program).
  StagedProgram(const char* vertex_source, const char* fragment_source,
                std::initializer_list<AttributeSlot> attributes, bool projected = true);
  ~StagedProgram();
  StagedProgram(const StagedProgram&) = delete;
  StagedProgram& operator=(const StagedProgram&) = delete;

  bool built() const { return program_ != 0; }
  // Does the next piece of the build; false when it was already built.
  bool step();
  // The linked program, built first if need be.
  GLuint program();

 private:
  const char* vertex_source_;
  const char* fragment_source_;
  std::vector<AttributeSlot> attributes_;
  bool projected_;
  GLuint vertex_ = 0;    // compiled, not yet linked
  GLuint fragment_ = 0;
  GLuint program_ = 0;   // linked
};

// The locations of clip_position's uniforms in one program.
struct ProjectionUniforms {
  GLint drawable = -1;
  GLint picture = -1;
};

ProjectionUniforms projection_uniforms(GLuint program);
// Sets them for a frame; the program must be in use.
void set_projection(const ProjectionUniforms& uniforms, PixelSize drawable,
                    const PicturePlacement& picture);
