// OpenGL for the platform the game is built for: OpenGL 3.2 core through
// libepoxy on the desktop, OpenGL ES 3.0 (WebGL 2) in the browser. The
// shaders are written once, in the language both understand; GLSL_HEADER is
// the line each platform's compiler needs in front of them.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
inline constexpr const char* GLSL_HEADER = "#version 300 es\nprecision highp float;\n";
#else
#include <epoxy/gl.h>
inline constexpr const char* GLSL_HEADER = "#version 150 core\n";
#endif
