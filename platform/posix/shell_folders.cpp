// The user's shell folders on POSIX: the Favorites folder named by the host or the user.
#include "platform/shell_folders.h"

#include <sys/stat.h>

#include <cstring>
#include <string>

#include "platform/environment.h"
#include "platform/path.h"
#include "platform/posix/native_names.h"

bool GetFavoritesFolder(char *buffer) {
  std::string folder = EnvironmentValue(kFavoritesEnvironmentVariable);
  std::string home = EnvironmentValue("HOME");
  if (folder.empty() && home.empty())
    return false;
  if (folder.empty())
    folder = home + "/Favorites";
  while (folder.size() > 1 && folder.back() == '/')
    folder.pop_back();

  // The shell's lookup without "create" fails for a folder that does not exist.
  struct stat status;
  if (stat(NativePath(folder).c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
    return false;
  if (folder.size() >= kMaxPath)
    return false;
  memcpy(buffer, folder.c_str(), folder.size() + 1);
  return true;
}
