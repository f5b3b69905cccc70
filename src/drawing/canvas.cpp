#include "drawing/canvas.h"

#include <utility>

namespace {

// Serials of textures and layer meshes, which are made on the main thread alone.
std::uint64_t next_serial() {
  static std::uint64_t last_serial = 0;
  return ++last_serial;
}

}  // namespace

Texture::Texture(int width, int height) : width_(width), height_(height), serial_(next_serial()) {}

Texture::~Texture() = default;

LayerMesh::LayerMesh(MeshParts parts) : serial_(next_serial()), parts_(std::move(parts)) {}

std::unique_ptr<Texture> ResourceFactory::make_texture(Image image) {
  const std::unique_ptr<TextureMaking> making = start_texture(std::move(image));
  while (!making->step()) {
  }
  return making->take();
}
