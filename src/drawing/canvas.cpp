#include "drawing/canvas.h"

namespace {
// Every texture of every canvas, for leak checks. The game is single-threaded.
long live_textures = 0;
}  // namespace

Texture::Texture(int width, int height) : width_(width), height_(height) { ++live_textures; }

Texture::~Texture() { --live_textures; }

long Texture::live_count() { return live_textures; }

std::uint64_t next_triangles_version() {
  static std::uint64_t last = 0;
  return ++last;
}

void Canvas::shared_triangles(const Transform& t, Colour colour, const SharedTriangles& triangles) {
  triangle_list(t, colour, [&](const TriangleSink& sink) {
    if (!triangles.vertices.empty()) sink(triangles.vertices);
  });
}
