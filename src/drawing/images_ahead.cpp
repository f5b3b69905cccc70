#include "drawing/images_ahead.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "core/assets_dir.h"
#include "core/fatal.h"

namespace {

// The one that lives, if any; set and cleared by the main thread.
ImagesAhead* current = nullptr;

// The path the file's loader opens: the assets directory is searched the way
// find_assets_dir searches it, but without stopping the game when there is
// none (the loader stops it then, at its own moment). Empty if not found.
std::string path_of(const ImageRequest& request) {
  if (!request.in_assets) return request.file;
  std::error_code ec;
  const std::filesystem::path cwd = std::filesystem::current_path(ec);
  if (ec) return {};
  const std::filesystem::path assets = search_assets_dir(cwd);
  return assets.empty() ? std::string() : (assets / request.file).string();
}

ImageAhead decode(const std::string& path, const std::function<MipmappedImage(Image)>& prepare) {
  ImageAhead result;
  Image image;
  if (read_png(path, image, result.error)) result.image = prepare(std::move(image));
  return result;
}

}  // namespace

ImagesAhead::ImagesAhead(std::vector<ImageRequest> requests, bool on_thread) {
  if (current != nullptr) fatal("Images are decoded ahead by one ImagesAhead at a time");
  for (ImageRequest& request : requests) {
    entries_.push_back({std::move(request), {}, {}, false, false});
  }
  if (on_thread) {
    try {
      thread_ = std::thread([this] { decode_all(); });
    } catch (const std::system_error&) {
    }
  }
  if (!thread_.joinable()) {
    // Nothing ahead: every image is loaded when it is needed.
    for (Entry& entry : entries_) entry.done = entry.taken = true;
    paths_known_ = true;
  }
  current = this;
}

ImagesAhead::~ImagesAhead() {
  current = nullptr;
  if (thread_.joinable()) thread_.join();
}

void ImagesAhead::decode_all() {
  // Nothing thrown may leave the thread: an image that fails for any reason
  // is simply not ahead, and its loader meets the failure itself.
  try {
    std::vector<std::string> paths;
    for (const Entry& entry : entries_) paths.push_back(path_of(entry.request));
    {
      const std::lock_guard lock(mutex_);
      for (std::size_t i = 0; i < entries_.size(); ++i) entries_[i].path = std::move(paths[i]);
      paths_known_ = true;
    }
    changed_.notify_all();
    for (Entry& entry : entries_) {
      std::optional<ImageAhead> result;
      if (!entry.path.empty()) result = decode(entry.path, entry.request.prepare);
      {
        const std::lock_guard lock(mutex_);
        entry.result = std::move(result);
        entry.done = true;
      }
      changed_.notify_all();
    }
  } catch (...) {
    const std::lock_guard lock(mutex_);
    paths_known_ = true;
    for (Entry& entry : entries_) {
      if (!entry.done) entry.result.reset();
      entry.done = true;
    }
    changed_.notify_all();
  }
}

std::optional<ImageAhead> ImagesAhead::take(const std::string& path) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return paths_known_; });
  for (Entry& entry : entries_) {
    if (entry.taken || entry.path != path) continue;
    changed_.wait(lock, [&] { return entry.done; });
    entry.taken = true;
    return std::move(entry.result);
  }
  return std::nullopt;
}

std::optional<ImageAhead> take_image_ahead(const std::string& path) {
  return current != nullptr ? current->take(path) : std::nullopt;
}

bool take_or_read_image(const std::string& path,
                        const std::function<MipmappedImage(Image)>& prepare,
                        MipmappedImage& image, std::string& message) {
  std::optional<ImageAhead> result = take_image_ahead(path);
  if (!result) result = decode(path, prepare);
  if (!result->error.empty()) {
    message = std::move(result->error);
    return false;
  }
  image = std::move(result->image);
  return true;
}
