#include "canvas.h"

namespace {
// Every texture of every canvas, for leak checks. The game is single-threaded.
long live_textures = 0;
}  // namespace

Texture::Texture(int width, int height) : width_(width), height_(height) { ++live_textures; }

Texture::~Texture() { --live_textures; }

long Texture::live_count() { return live_textures; }

LayerMesh::LayerMesh(const LayerMeshData& data) : part_ends_(data.part_ends) {
  // The game is single-threaded.
  static std::uint64_t last_serial = 0;
  serial_ = ++last_serial;
}
