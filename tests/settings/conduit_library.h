// The conduit library of the build ("Web Tray.dll", natively "Web Tray.so") loaded from the
// test program's folder, where the build puts every library, as HotSync Manager loads it.
#pragma once

#include <string>

#include "hotsync/conduit_library.h"

#if defined(_WIN32)
constexpr const char *kConduitLibraryFile = "Web Tray.dll";
#else
constexpr const char *kConduitLibraryFile = "Web Tray.so";
#endif

// The library file of the program's folder, loaded while the object lives.
class LoadedLibrary : public ConduitLibrary {
public:
  explicit LoadedLibrary(const std::string &file) {
    std::string why;
    loaded_ = load(HotSyncFolder() + file, why);
  }
  bool loaded() const { return loaded_; }

private:
  bool loaded_ = false;
};

// Whether the module of file (in the program's folder) is loaded in this process now.
bool IsModuleLoaded(const std::string &file);
