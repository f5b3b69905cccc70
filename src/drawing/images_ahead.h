// Images decoded ahead of their use, on a thread of their own. The game starts
// decoding the images of the title's first frame (and the window's icon)
// before it opens its window, which takes long enough to hide the work.
// Whoever then needs one of them takes it from here instead of reading the
// file, and gets the same pixels, or the same message about the same file,
// at the same point of the start as without this. Images nobody takes are
// dropped with the ImagesAhead.
// Where the game has one thread (in a page), its maker asks for no thread,
// and nothing is decoded ahead.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "drawing/mipmaps.h"

struct ImageRequest {
  std::string file;        // relative to the working directory, or,
  bool in_assets = false;  // when set, to the assets directory (assets_dir.h)
  // What its loader makes of the image, done on the thread too: a texture's
  // mipmap levels, the icon's size. Called with the decoded image.
  std::function<MipmappedImage(Image)> prepare;
};

struct ImageAhead {
  MipmappedImage image;  // as `prepare` made it
  std::string error;     // read_png's message when it failed (image.h), else empty
};

// Decodes the requested images, in order, while it lives. One at a time may
// live; it is made before and dropped after everything that takes its images.
class ImagesAhead {
 public:
  // Without `on_thread`, nothing is decoded ahead: every image is read when it is needed.
  explicit ImagesAhead(std::vector<ImageRequest> requests, bool on_thread = true);
  ~ImagesAhead();  // waits for the thread
  ImagesAhead(const ImagesAhead&) = delete;
  ImagesAhead& operator=(const ImagesAhead&) = delete;

  std::optional<ImageAhead> take(const std::string& path);

 private:
  struct Entry {
    ImageRequest request;
    std::string path;  // as its loader names it, once the thread has resolved it
    std::optional<ImageAhead> result;
    bool done = false;
    bool taken = false;
  };
  void decode_all();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Entry> entries_;
  bool paths_known_ = false;
  std::thread thread_;
};

// The image decoded ahead from the file at `path`, named as its loader opens
// it, once: nothing when no ImagesAhead lives, it was not asked for, or it was
// taken already. Waits while it is still being decoded.
std::optional<ImageAhead> take_image_ahead(const std::string& path);

// The image of the file at `path`, named as its loader opens it: taken from
// what was decoded ahead, or else read now and made ready by `prepare`. False,
// with read_png's message, when the file cannot be read or decoded.
bool take_or_read_image(const std::string& path,
                        const std::function<MipmappedImage(Image)>& prepare,
                        MipmappedImage& image, std::string& message);
