// Loading conduit libraries from HotSync Manager's folder, or from the path they were
// registered with.
#include "hotsync/conduit_library.h"

#include "platform/module.h"

std::string HotSyncFolder() {
  return ProgramFolder();
}

// Looks for a separator after the name has been converted, and joins without adding one because
// HotSyncFolder() ends in one. Natively a bare "X.dll" gives the program's folder followed by
// "X.so".
std::string ResolveConduitLibrary(const std::string &registered) {
  std::string path = NativeLibraryName(registered);
  if (path.find_first_of("/\\") != std::string::npos)
    return path;
  return HotSyncFolder() + path;
}

ConduitLibrary::~ConduitLibrary() {
  if (handle_)
    ReleaseLibrary(handle_);
}

bool ConduitLibrary::load(const std::string &path, std::string &why) {
  void *library = LoadLibraryFile(path, &why);
  if (!library)
    return false;
  // Set only on success, so findEntry answers nullptr and the destructor releases nothing while no
  // load has succeeded.
  handle_ = library;
  return true;
}

OpenConduitFunction ConduitLibrary::openConduit() const {
  return entry<OpenConduitFunction>("OpenConduit");
}

void (*ConduitLibrary::findEntry(const char *name) const)() {
  if (!handle_)
    return nullptr;
  return LibraryEntry(handle_, name);
}
