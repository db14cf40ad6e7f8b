// Loading a conduit library and finding its entry point, the way HotSync Manager does.
#pragma once

#include <string>

#include "api/sync_properties.h"

// HotSync Manager's folder: the folder of this program, with a trailing separator.
std::string HotSyncFolder();

// Where a registered library is loaded from: a bare file name from HotSync Manager's folder,
// a path as it is. Natively a name ending in ".dll" (any case) loads the ".so" of that stem.
std::string ResolveConduitLibrary(const std::string &registered);

// A loaded library, released when this object goes.
class ConduitLibrary {
public:
  ConduitLibrary() = default;
  ConduitLibrary(const ConduitLibrary &) = delete;
  ConduitLibrary &operator=(const ConduitLibrary &) = delete;
  ~ConduitLibrary();

  // Loads path; false with the system's reason in why.
  bool load(const std::string &path, std::string &why);
  // The library's OpenConduit, or nullptr.
  OpenConduitFunction openConduit() const;
  // The export name as a function of type F (cast by the caller to its signature), or nullptr.
  template <typename F> F entry(const char *name) const {
    return reinterpret_cast<F>(findEntry(name));
  }

private:
  void (*findEntry(const char *name) const)();

  void *handle_ = nullptr;
};
