// The user's shell folders on POSIX: the Favorites folder named by the host or the user.
#include "platform/shell_folders.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/path.h"

bool GetFavoritesFolder(char *buffer) {
  std::string folder;
  const char *named = getenv(kFavoritesEnvironmentVariable);
  const char *home = getenv("HOME");
  if (named && *named)
    folder = named;
  else if (home && *home)
    folder = std::string(home) + "/Favorites";
  else
    return false;
  while (folder.size() > 1 && folder.back() == '/')
    folder.pop_back();

  // The shell's lookup without "create" fails for a folder that does not exist.
  struct stat status;
  if (stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
    return false;
  if (folder.size() >= kMaxPath)
    return false;
  memcpy(buffer, folder.c_str(), folder.size() + 1);
  return true;
}
