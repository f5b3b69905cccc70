#include "drawing/texture_file.h"

#include <string>

#include "core/assets_dir.h"
#include "core/fatal.h"

namespace {

constexpr const char* TEXTURES_DIR = "textures";  // in the assets directory

}  // namespace

std::unique_ptr<Texture> load_texture(ResourceFactory& resources, const char* file) {
  const std::string path = (find_assets_dir() / TEXTURES_DIR / file).string();
  MipmappedImage image;
  std::string message;
  if (!take_or_read_image(path, with_mipmaps, image, message)) fatal(message);
  return resources.make_texture(image);
}

ImageRequest texture_request(const char* file) {
  return {std::string(TEXTURES_DIR) + "/" + file, true, with_mipmaps};
}

double image_width(const Texture& texture) { return texture.width() / TEXTURE_DENSITY; }

double image_height(const Texture& texture) { return texture.height() / TEXTURE_DENSITY; }

void draw_image(Canvas& canvas, const Transform& t, const Texture& texture, double x, double y) {
  canvas.image(t.translated(x, y).scaled(1.0 / TEXTURE_DENSITY, 1.0 / TEXTURE_DENSITY), texture,
               0.0, 0.0);
}
