// Textures from the game's image files: assets/textures/<file>, found the way
// every asset is (assets_dir.h), decoded (image.h) and handed to the resource factory (canvas.h).
// The title and end phases load theirs with it when they enter.
#pragma once

#include <memory>

#include "drawing/canvas.h"
#include "drawing/images_ahead.h"

// The images hold 2.7 of their pixels to a window pixel (tools/make_textures):
// a picture 2160 screen pixels high shows them one to one, smaller ones sample
// them through mipmaps, so they are sharp at any size.
inline constexpr double TEXTURE_DENSITY = 2.7;

// Fatal, naming the file, if it cannot be read or decoded. Takes the image
// from whatever decoded it ahead (images_ahead.h), if anything did.
std::unique_ptr<Texture> load_texture(ResourceFactory& resources, const char* file);

// What decodes `file` ahead for load_texture.
ImageRequest texture_request(const char* file);

// An image's size in window pixels.
double image_width(const Texture& texture);
double image_height(const Texture& texture);

// Draws an image at its size in window pixels, its top-left corner at (x, y) mapped by `t`.
void draw_image(Canvas& canvas, const Transform& t, const Texture& texture, double x, double y);
