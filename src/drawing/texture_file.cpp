#include "drawing/texture_file.h"

#include "core/assets_dir.h"
#include "drawing/image.h"

std::unique_ptr<Texture> load_texture(Canvas& canvas, const char* file) {
  return canvas.make_texture(load_png((find_assets_dir() / "textures" / file).string()));
}
