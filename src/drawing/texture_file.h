// Textures from the game's image files: assets/textures/<file>, found the way
// every asset is (assets_dir.h), decoded (image.h) and handed to the resource factory (canvas.h).
// The title and end phases load theirs with it when they enter.
#pragma once

#include <memory>

#include "drawing/canvas.h"

// Fatal, naming the file, if it cannot be read or decoded.
std::unique_ptr<Texture> load_texture(ResourceFactory& resources, const char* file);
