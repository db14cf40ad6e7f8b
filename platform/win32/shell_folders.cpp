// The user's shell folders through the shell's lookup.
#include "platform/shell_folders.h"

#include <windows.h>

#include <shlobj.h>

#include <cstring>

#include "platform/path.h"

namespace {
constexpr int kFavoritesFolderId = 6; // the shell's id of the Favorites folder
}

bool GetFavoritesFolder(char *buffer) {
  char found[MAX_PATH] = "";
  if (!SHGetSpecialFolderPathA(nullptr, found, kFavoritesFolderId, FALSE))
    return false;
  size_t length = strlen(found);
  // "C:\" keeps its separator; every other folder loses a trailing one.
  while (length > 3 && (found[length - 1] == '\\' || found[length - 1] == '/'))
    found[--length] = '\0';
  if (length == 0 || length >= kMaxPath)
    return false;
  memcpy(buffer, found, length + 1);
  return true;
}
