// PalmCmn: loads a module's resource library from the module's own folder and releases it.
// On Windows the file name is used as given; natively a name ending in ".dll" (any case) loads
// the ".so" of that stem, as the host loads conduit libraries.
#include "api/palm_cmn.h"

#include <string>

#if defined(_WIN32)
#include <windows.h>
#define PALMCMN_EXPORT
#else
#include <dlfcn.h>
#define PALMCMN_EXPORT __attribute__((visibility("default")))
#endif

namespace {

// The folder of module's file, with its trailing separator; empty when it cannot be found.
std::string FolderOfModule(void *module) {
  std::string path;
#if defined(_WIN32)
  char buffer[MAX_PATH];
  DWORD length = GetModuleFileNameA(static_cast<HMODULE>(module), buffer, sizeof buffer);
  if (length == 0 || length >= sizeof buffer)
    return {};
  path.assign(buffer, length);
#else
  Dl_info info;
  if (module == nullptr || dladdr(module, &info) == 0 || info.dli_fname == nullptr)
    return {};
  path = info.dli_fname;
#endif
  size_t separator = path.find_last_of("/\\");
  return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

#if !defined(_WIN32)
std::string NativeLibraryName(std::string name) {
  size_t size = name.size();
  if (size > 4 && name[size - 4] == '.' && (name[size - 3] | 0x20) == 'd' &&
      (name[size - 2] | 0x20) == 'l' && (name[size - 1] | 0x20) == 'l')
    name.replace(size - 3, 3, "so");
  return name;
}
#endif

} // namespace

extern "C" PALMCMN_EXPORT void *HOTSYNC_CALL PalmLoadResourceLibrary(const char *fileName,
                                                                     void *module,
                                                                     uint32_t *notRead) {
  if (notRead != nullptr)
    *notRead = 0;
  if (fileName == nullptr)
    return nullptr;
  std::string folder = FolderOfModule(module);
  if (folder.empty())
    return nullptr;
#if defined(_WIN32)
  return LoadLibraryA((folder + fileName).c_str());
#else
  return dlopen((folder + NativeLibraryName(fileName)).c_str(), RTLD_NOW | RTLD_LOCAL);
#endif
}

extern "C" PALMCMN_EXPORT int32_t HOTSYNC_CALL PalmFreeResourceLibrary(void *library, void *) {
  if (library == nullptr)
    return 0;
#if defined(_WIN32)
  return FreeLibrary(static_cast<HMODULE>(library)) ? 1 : 0;
#else
  return dlclose(library) == 0 ? 1 : 0;
#endif
}
