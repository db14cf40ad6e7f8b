// Deleting the Internet shortcuts of one folder.
#include "conduit/desktop/shortcut_files.h"

#include "conduit/desktop/favorites_format.h"
#include "platform/directory.h"
#include "platform/files.h"

bool DeleteShortcutsIn(const std::string &folder, ShortcutFailure onFailure) {
  bool allDeleted = true;
  for (const DirectoryEntry &entry : FindFiles(folder + kShortcutPattern)) {
    if (DeleteFilePath(entry.path.c_str()))
      continue;
    allDeleted = false;
    if (onFailure == ShortcutFailure::Stop)
      return false;
  }
  return allDeleted;
}
