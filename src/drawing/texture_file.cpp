/*
 * Keeps one texture, of the set that suits the picture's scale, and exchanges it for another set's
 * in stages. load does everything at once. prepare, called again and again, starts a Reading,
 * waits until its work has run the reader to the end, hands the image to a TextureMaking and steps
 * that. Until the finished texture is taken, texture_ and density_ both still describe the old
 * set, so drawing goes on from it.
 */
#include "drawing/texture_file.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/assets_dir.h"
#include "core/fatal.h"

namespace {

constexpr const char* TEXTURES_DIR = "textures";  // in the assets directory

std::string set_path(const std::string& file, int density) {
  return (find_assets_dir() / TEXTURES_DIR / texture_set_file(file, density)).string();
}

}  // namespace

// Another set's file read beside the game, then made into a texture a band at a time.
struct TextureFile::Reading {
  int density;
  PngFileReader reader;
  BackgroundWork work;  // stopped before the reader goes
  std::unique_ptr<TextureMaking> making;  // once read

  // The lambda keeps this object's address, so a Reading must stay where it was built; holding it
  // by unique_ptr lets the TextureFile itself move.
  Reading(std::string path, int density_of_set, WorkMode mode)
      : density(density_of_set), reader(std::move(path)), work([this] { return reader.step(); }, mode) {}
};

// 1.35 gives ceil(1.30) = 2, while 1.04 gives ceil(0.99) = 1; 4.0 is held to 3.
int density_for(double scale) {
  return std::clamp(static_cast<int>(std::ceil(scale - DENSITY_SLACK)), 1, MAX_TEXTURE_DENSITY);
}

std::string texture_set_file(const std::string& file, int density) {
  if (density == 1) return file;
  const std::size_t dot = file.rfind('.');
  const std::size_t stem_end = dot == std::string::npos ? file.size() : dot;
  return file.substr(0, stem_end) + "@" + std::to_string(density) + "x" + file.substr(stem_end);
}

TextureFile::TextureFile() = default;
TextureFile::~TextureFile() = default;
TextureFile::TextureFile(TextureFile&&) noexcept = default;
TextureFile& TextureFile::operator=(TextureFile&&) noexcept = default;

void TextureFile::load(ResourceFactory& resources, const char* file) {
  reset();
  file_ = file;
  density_ = density_for(resources.picture_scale());
  texture_ = resources.make_texture(load_png(set_path(file_, density_)));
}

void TextureFile::prepare(ResourceFactory& resources) {
  if (!texture_) return;
  const int wanted = density_for(resources.picture_scale());
  // Tested before the return below, so that a scale going back to the held set's also drops the
  // read.
  if (reading_ && reading_->density != wanted) reading_.reset();  // the scale changed again
  if (wanted == density_) return;
  if (!reading_) {
    reading_ = std::make_unique<Reading>(set_path(file_, wanted), wanted, resources.work_mode());
  }
  // Once making exists, the reader's image has been taken, so later calls skip straight to the
  // next band.
  if (!reading_->making) {
    if (!reading_->work.finished()) return;
    Image image;
    std::string message;
    if (!reading_->reader.take(image, message)) fatal(message);
    reading_->making = resources.start_texture(std::move(image));
  }
  if (!reading_->making->step()) return;  // one band an update
  texture_ = reading_->making->take();
  density_ = wanted;
  reading_.reset();
}

void TextureFile::reset() {
  reading_.reset();
  texture_.reset();
  density_ = 1;
}

double TextureFile::width() const { return static_cast<double>(texture_->width()) / density_; }

double TextureFile::height() const { return static_cast<double>(texture_->height()) / density_; }

void TextureFile::draw(Canvas& canvas, const Transform& t, double x, double y) const {
  const double shrink = 1.0 / density_;
  canvas.image(t.translated(x, y).scaled(shrink, shrink), *texture_, 0.0, 0.0);
}
