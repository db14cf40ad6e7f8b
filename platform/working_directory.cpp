// The working-directory test of the Favorites folder, shared by the conduit and its settings.
#include "platform/working_directory.h"

#include <cstddef>

#include "platform/files.h"

namespace {
constexpr size_t kWorkingDirectorySize = 1024;
}

bool CanEnterFolder(const char *folder) {
  char remembered[kWorkingDirectorySize];
  if (!GetWorkingDirectory(remembered, sizeof remembered))
    return PathExists(folder);
  if (!ChangeWorkingDirectory(folder))
    return false;
  ChangeWorkingDirectory(remembered);
  return true;
}
