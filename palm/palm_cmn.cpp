// PalmCmn: loads a module's resource library from the module's own folder and releases it.
// On Windows the file name is used as given; natively a name ending in ".dll" (any case) loads
// the ".so" of that stem, as the host loads conduit libraries.
#include "api/palm_cmn.h"

#include <string>

#include "platform/module.h"

#if defined(_WIN32)
#define PALMCMN_EXPORT
#else
#define PALMCMN_EXPORT __attribute__((visibility("default")))
#endif

namespace {

// The folder of the file of module, with its trailing separator; empty when it cannot be found.
std::string FolderOfModule(const void *module) {
  std::string path = ModuleFilePath(module);
  size_t separator = path.find_last_of("/\\");
  return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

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
  return LoadLibraryFile(folder + NativeLibraryName(fileName), nullptr);
}

extern "C" PALMCMN_EXPORT int32_t HOTSYNC_CALL PalmFreeResourceLibrary(void *library, void *) {
  if (library == nullptr)
    return 0;
  return ReleaseLibrary(library) ? 1 : 0;
}
