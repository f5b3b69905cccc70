// What the platform the game is built for can do: the desktop (SDL2 on
// OpenGL 3.2 core) or a web page (Emscripten, WebGL 2). The one place, with
// the GL header (platform/gl.h), that asks which one it is; code reads these
// flags, and the files that differ as a whole are picked by CMake
// (the *_desktop.cpp and *_browser.cpp files in platform/).
#pragma once

#ifdef __EMSCRIPTEN__
inline constexpr bool IN_WEB_PAGE = true;
#else
inline constexpr bool IN_WEB_PAGE = false;
#endif

// The game can end itself: Escape quits. A page cannot close the tab that
// holds it, so there Escape is left to the browser (which leaves fullscreen).
inline constexpr bool CAN_QUIT = !IN_WEB_PAGE;

// Work may run on a thread beside the main one; a page gives the game one thread.
inline constexpr bool HAS_THREADS = !IN_WEB_PAGE;

// OpenGL ES 3.0 (WebGL 2) rather than OpenGL 3.2 core, and the version asked for.
inline constexpr bool OPENGL_ES = IN_WEB_PAGE;
inline constexpr int GL_VERSION_MAJOR = 3;
inline constexpr int GL_VERSION_MINOR = OPENGL_ES ? 0 : 2;

// The window's own framebuffer can be sRGB, with the encoding of writes
// switched on and off. A page's canvas cannot: the game draws into an sRGB
// target there, which always encodes (platform/frame_output.h).
inline constexpr bool SRGB_FRAMEBUFFER = !IN_WEB_PAGE;

// The window takes the size its host gives it: a page's canvas fills the
// browser window. A desktop window keeps the size the game chose.
inline constexpr bool WINDOW_SIZED_BY_HOST = IN_WEB_PAGE;
