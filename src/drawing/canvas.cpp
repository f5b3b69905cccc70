#include "drawing/canvas.h"

Texture::Texture(int width, int height) : width_(width), height_(height) {}

Texture::~Texture() = default;

std::uint64_t next_triangles_version() {
  static std::uint64_t last = 0;
  return ++last;
}

void Canvas::shared_triangles(const Transform& t, Colour colour, const SharedTriangles& triangles) {
  triangle_list(t, colour, [&](const TriangleSink& sink) {
    if (!triangles.vertices.empty()) sink(triangles.vertices);
  });
}
