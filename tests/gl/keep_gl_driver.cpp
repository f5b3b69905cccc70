// Under AddressSanitizer only: keeps the libraries that the OpenGL driver
// loads resident for the whole test process (and the children it forks).
// Mesa unloads its driver (swrast_dri.so here) when a window closes; two small
// blocks that the driver's own globals still point at then look unreachable,
// and LeakSanitizer reports them at exit with no usable stack, because the
// code that allocated them is gone. With the driver kept loaded its globals
// stay visible and nothing is reported. No effect on what the tests check.
#if defined(__SANITIZE_ADDRESS__)

#include <dlfcn.h>
#include <link.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/window.h"

namespace {

std::set<std::string> loaded_objects() {
  std::set<std::string> names;
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* out) {
        if (info->dlpi_name && *info->dlpi_name) static_cast<std::set<std::string>*>(out)->insert(info->dlpi_name);
        return 0;
      },
      &names);
  return names;
}

class KeepGlDriverLoaded : public testing::Environment {
 public:
  void SetUp() override {
    const std::set<std::string> before = loaded_objects();
    const Window window;  // loads the driver
    for (const std::string& name : loaded_objects()) {
      if (!before.contains(name)) dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
  }
};

testing::Environment* const keep_gl_driver_loaded =
    testing::AddGlobalTestEnvironment(new KeepGlDriverLoaded);

}  // namespace

#endif
