#include "drawing/texture_file.h"

#include "core/assets_dir.h"
#include "drawing/image.h"

std::unique_ptr<Texture> load_texture(ResourceFactory& resources, const char* file) {
  return resources.make_texture(load_png((find_assets_dir() / "textures" / file).string()));
}

double image_width(const Texture& texture) { return texture.width() / TEXTURE_DENSITY; }

double image_height(const Texture& texture) { return texture.height() / TEXTURE_DENSITY; }

void draw_image(Canvas& canvas, const Transform& t, const Texture& texture, double x, double y) {
  canvas.image(t.translated(x, y).scaled(1.0 / TEXTURE_DENSITY, 1.0 / TEXTURE_DENSITY), texture,
               0.0, 0.0);
}
