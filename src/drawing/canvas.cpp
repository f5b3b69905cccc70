#include "drawing/canvas.h"

#include <utility>

Texture::Texture(int width, int height) : width_(width), height_(height) {}

Texture::~Texture() = default;

LayerMesh::LayerMesh(MeshParts parts) : parts_(std::move(parts)) {
  // The game is single-threaded.
  static std::uint64_t last_serial = 0;
  serial_ = ++last_serial;
}
