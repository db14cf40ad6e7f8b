// Whether a library of the build is loaded in the test's process.
#include "tests/settings/conduit_library.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

bool IsModuleLoaded(const std::string &file) {
  std::string path = HotSyncFolder() + file;
#if defined(_WIN32)
  return GetModuleHandleA(path.c_str()) != nullptr;
#else
  void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr)
    return false;
  dlclose(handle);
  return true;
#endif
}
