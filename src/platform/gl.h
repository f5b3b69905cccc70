// OpenGL for the platform the game is built for: OpenGL 3.2 core through
// libepoxy on the desktop, OpenGL ES 3.0 (WebGL 2) in the browser. The
// shaders are written once, in the language both understand; GLSL_HEADER is
// the line each platform's compiler needs in front of them. The few calls
// that one of the two spells otherwise, or lacks, are wrapped here once.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
inline constexpr const char* GLSL_HEADER = "#version 300 es\nprecision highp float;\n";
inline void gl_fill_polygons() {}  // OpenGL ES only ever fills
// OpenGL ES takes a fragment shader's lone output as output 0.
inline void gl_bind_colour_output(GLuint, const char*) {}
#else
#include <epoxy/gl.h>
inline constexpr const char* GLSL_HEADER = "#version 150 core\n";
inline void gl_fill_polygons() { glPolygonMode(GL_FRONT_AND_BACK, GL_FILL); }
inline void gl_bind_colour_output(GLuint program, const char* name) {
  glBindFragDataLocation(program, 0, name);
}
#endif
