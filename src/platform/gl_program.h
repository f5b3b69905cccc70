// Building the canvas's shader programs, and the projection every one of its
// vertex shaders shares.
#pragma once

#include "platform/gl.h"

#include <initializer_list>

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

// The locations of clip_position's uniforms in one program.
struct ProjectionUniforms {
  GLint drawable = -1;
  GLint picture = -1;
};

ProjectionUniforms projection_uniforms(GLuint program);
// Sets them for a frame; the program must be in use.
void set_projection(const ProjectionUniforms& uniforms, PixelSize drawable,
                    const PicturePlacement& picture);
