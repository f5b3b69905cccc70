// A log of every file and directory a program opens, for the start-order test
// (start_order_test.sh): loaded with LD_PRELOAD, it stands in front of the C
// library's open functions, writes each path opened, one a line, to the file
// named by GLIMMERWELL_OPEN_LOG, and hands the call on. Built as a shared
// library beside the game; not part of the game.
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Appends `path` and a line feed to the log, by system calls alone, so that
// the log never goes through the functions it stands in front of.
void note(const char* path) {
  const char* log = std::getenv("GLIMMERWELL_OPEN_LOG");
  if (log == nullptr || path == nullptr) return;
  const long fd = syscall(SYS_openat, AT_FDCWD, log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  char line[4096];
  const int length = std::snprintf(line, sizeof line, "%s\n", path);
  if (length > 0) {
    const auto size = static_cast<std::size_t>(length < static_cast<int>(sizeof line) ? length : sizeof line - 1);
    syscall(SYS_write, fd, line, size);
  }
  syscall(SYS_close, fd);
}

template <typename Function>
Function next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// The mode argument, present when a file may be created.
mode_t mode_of(int flags, va_list args) {
  return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

}  // namespace

extern "C" {

#define OPEN_LIKE(name)                                                       \
  int name(const char* path, int flags, ...) {                                \
    va_list args;                                                             \
    va_start(args, flags);                                                    \
    const mode_t mode = mode_of(flags, args);                                 \
    va_end(args);                                                             \
    note(path);                                                               \
    static const auto real = next<int (*)(const char*, int, ...)>(#name);     \
    return real(path, flags, mode);                                           \
  }
OPEN_LIKE(open)
OPEN_LIKE(open64)
#undef OPEN_LIKE

#define OPENAT_LIKE(name)                                                         \
  int name(int dir, const char* path, int flags, ...) {                           \
    va_list args;                                                                 \
    va_start(args, flags);                                                        \
    const mode_t mode = mode_of(flags, args);                                     \
    va_end(args);                                                                 \
    note(path);                                                                   \
    static const auto real = next<int (*)(int, const char*, int, ...)>(#name);    \
    return real(dir, path, flags, mode);                                          \
  }
OPENAT_LIKE(openat)
OPENAT_LIKE(openat64)
#undef OPENAT_LIKE

// What the C library's checked builds call in place of open and openat.
#define CHECKED_OPEN_LIKE(name)                                          \
  int name(const char* path, int flags) {                                \
    note(path);                                                          \
    static const auto real = next<int (*)(const char*, int)>(#name);     \
    return real(path, flags);                                            \
  }
CHECKED_OPEN_LIKE(__open_2)
CHECKED_OPEN_LIKE(__open64_2)
#undef CHECKED_OPEN_LIKE

#define CHECKED_OPENAT_LIKE(name)                                             \
  int name(int dir, const char* path, int flags) {                            \
    note(path);                                                               \
    static const auto real = next<int (*)(int, const char*, int)>(#name);     \
    return real(dir, path, flags);                                            \
  }
CHECKED_OPENAT_LIKE(__openat_2)
CHECKED_OPENAT_LIKE(__openat64_2)
#undef CHECKED_OPENAT_LIKE

#define FOPEN_LIKE(name)                                                           \
  FILE* name(const char* path, const char* mode) {                                 \
    note(path);                                                                    \
    static const auto real = next<FILE* (*)(const char*, const char*)>(#name);     \
    return real(path, mode);                                                       \
  }
FOPEN_LIKE(fopen)
FOPEN_LIKE(fopen64)
#undef FOPEN_LIKE

DIR* opendir(const char* path) {
  note(path);
  static const auto real = next<DIR* (*)(const char*)>("opendir");
  return real(path);
}

}  // extern "C"
