/*
 * Loads a PNG from the assets' textures directory into a canvas texture.
 */
#include "texture_file.h"

#include "assets_dir.h"
#include "image.h"

std::unique_ptr<Texture> load_texture(Canvas& canvas, const char* file) {
  return canvas.make_texture(load_png((find_assets_dir() / "textures" / file).string()));
}
