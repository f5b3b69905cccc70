// Textures from the game's image files, at the screen's own resolution. Each
// image comes in sets made by tools/make_textures: assets/textures/<name>.png
// at its size in window pixels, and <name>@2x.png, <name>@3x.png with two and
// three of their pixels to a window pixel, for pictures shown larger (a full
// HD screen shows the 800 x 800 picture 1.35 times as large, a 4K one 2.7
// times). A TextureFile holds the texture of the set that suits the scale the
// picture is shown at: the smallest set at least that sharp, so an image is
// drawn one to one, or shrunk a little, never through a chain of smaller
// copies. The title and end phases hold theirs.
//
// The images are straight-alpha, and the drawing filters their edges as they
// are: their fully transparent pixels hold the grey the game clears to, the
// colour every image is drawn over, so that no other colour bleeds into an
// edge (tools/make_textures writes them so; tests/unit/asset_textures_test.cpp
// checks it).
#pragma once

#include <memory>
#include <string>

#include "drawing/canvas.h"

// The sets: image pixels to a window pixel, 1 to MAX_TEXTURE_DENSITY.
inline constexpr int MAX_TEXTURE_DENSITY = 3;
// A picture shown up to this much larger than a set's density still takes it
// (an image stretched by under 5 % is still sharp).
inline constexpr double DENSITY_SLACK = 0.05;

// The set for a picture shown `scale` screen pixels to a window pixel.
int density_for(double scale);
// The file of `file`'s set of `density`: "title.png", "title@2x.png", ...
std::string texture_set_file(const std::string& file, int density);

class TextureFile {
 public:
  TextureFile();
  ~TextureFile();  // stops a read under way
  TextureFile(TextureFile&&) noexcept;
  TextureFile& operator=(TextureFile&&) noexcept;

  // Drops what it holds, then reads the set of assets/textures/`file` that
  // suits resources.picture_scale() and makes its texture, all at once:
  // fatal, naming the file, if it cannot be read.
  void load(ResourceFactory& resources, const char* file);
  // Between frames: when the picture is shown at a scale that another set
  // suits, reads that set beside the game (resources.work_mode()) and, once it
  // is read, makes its texture a band of rows a call (start_texture), then
  // holds it in place of the old one. Never waits for the read; fatal,
  // naming the file, if it cannot be read.
  void prepare(ResourceFactory& resources);
  // Drops the texture and any read under way.
  void reset();

  bool loaded() const { return texture_ != nullptr; }
  const Texture& texture() const { return *texture_; }  // only when loaded
  int density() const { return density_; }               // of the set held
  bool reading() const { return reading_ != nullptr; }  // a sharper or smaller set
  // Its size in window pixels, the same in every set.
  double width() const;
  double height() const;
  // Draws it at its size in window pixels, its top-left corner at (x, y) mapped by `t`.
  void draw(Canvas& canvas, const Transform& t, double x, double y) const;

 private:
  struct Reading;

  std::string file_;                  // in assets/textures, as the first set is named
  std::unique_ptr<Texture> texture_;  // of the set held
  int density_ = 1;
  std::unique_ptr<Reading> reading_;  // of another set, under way
};
