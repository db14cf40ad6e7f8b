// DeleteFavorites: the shortcuts of the Favorites folder and of its direct subfolders thrown
// away before the handheld's bookmarks are written anew.
#include "conduit/desktop/desktop_clear.h"

#include <string>

#include "conduit/desktop/shortcut_files.h"
#include "conduit/run/conduit_log.h"
#include "platform/directory.h"
#include "platform/files.h"
#include "platform/path.h"

void DeleteFavorites() {
  DeleteShortcutsIn(FavoritesPath, ShortcutFailure::PassOver);
  for (const DirectoryEntry &entry : FindFiles(FavoritesPath + "*.*")) {
    if (!entry.isDirectory || entry.name == "." || entry.name == "..")
      continue;
    DeleteShortcutsIn(entry.path + kPathSeparator, ShortcutFailure::PassOver);
    RemoveEmptyDirectory(entry.path.c_str()); // a folder that still holds anything stays
  }
}
