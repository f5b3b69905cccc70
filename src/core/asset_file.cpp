// The path is looked at (stat) before it is opened, so that no device is ever
// opened; it is opened without blocking (a named pipe put in its place
// meanwhile cannot stall the open) and looked at again through the open file,
// so what is read is what was checked.
#include "core/asset_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace {

std::string errno_text() { return std::generic_category().message(errno); }

// What a path that is neither a regular file nor a directory is, in words.
const char* kind_of(mode_t mode) {
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "something else";
}

// Empty if `info` is a regular file the game may read whole, else why not.
std::string refusal(const struct stat& info) {
  if (S_ISDIR(info.st_mode)) return std::generic_category().message(EISDIR);  // as reading one says
  if (!S_ISREG(info.st_mode)) return std::string("not a regular file but ") + kind_of(info.st_mode);
  if (static_cast<std::uint64_t>(info.st_size) > MAX_ASSET_BYTES) {
    return "the file holds " + std::to_string(info.st_size) + " bytes, more than the " +
           std::to_string(MAX_ASSET_BYTES) + " an asset may have";
  }
  return {};
}

struct FileDescriptor {
  int fd = -1;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  explicit FileDescriptor(int descriptor) : fd(descriptor) {}
  ~FileDescriptor() {
    if (fd >= 0) close(fd);
  }
};

// Reads up to bytes.size() bytes; a file that has shrunk since it was looked
// at gives what it holds.
bool read_all(int fd, std::vector<std::uint8_t>& bytes, std::string& reason) {
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      reason = errno_text();
      return false;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  return true;
}

}  // namespace

bool read_asset_file(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& reason) {
  bytes.clear();
  struct stat before {};
  if (stat(path.c_str(), &before) != 0) {
    reason = errno_text();
    return false;
  }
  reason = refusal(before);
  if (!reason.empty()) return false;

  const FileDescriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.fd < 0) {
    reason = errno_text();
    return false;
  }
  struct stat opened {};
  if (fstat(file.fd, &opened) != 0) {
    reason = errno_text();
    return false;
  }
  reason = refusal(opened);
  if (!reason.empty()) return false;

  bytes.resize(static_cast<std::size_t>(opened.st_size));
  return read_all(file.fd, bytes, reason);
}
