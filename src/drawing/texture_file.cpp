#include "drawing/texture_file.h"

#include "core/assets_dir.h"
#include "drawing/image.h"

std::unique_ptr<Texture> load_texture(ResourceFactory& resources, const char* file) {
  return resources.make_texture(load_png((find_assets_dir() / "textures" / file).string()));
}
