#include "drawing/canvas.h"

Texture::Texture(int width, int height) : width_(width), height_(height) {}

Texture::~Texture() = default;

LayerMesh::LayerMesh(const LayerMeshData& data) : part_ends_(data.part_ends) {
  // The game is single-threaded.
  static std::uint64_t last_serial = 0;
  serial_ = ++last_serial;
}
