// Reading the profile files of one folder one after another, as its listing names them.
#pragma once

#include <string>
#include <vector>

#include "platform/profile.h"

// A folder whose profile files are read by their names, each as ReadProfileText reads it. On
// POSIX the folder is opened once and every file is found from it, so that a folder of
// thousands of shortcuts does not have its path walked again for each one; on Windows each file
// is read by its path through GetPrivateProfileStringA.
class ProfileFolder {
public:
  // folder: empty (the working directory) or ending in a separator, as the paths of FindFiles'
  // entries begin.
  explicit ProfileFolder(std::string folder);
  ProfileFolder(const ProfileFolder &) = delete;
  ProfileFolder &operator=(const ProfileFolder &) = delete;
  ~ProfileFolder();

  // Sets value to the whole value of key of section in the file `name` of the folder, or to the
  // default (its trailing spaces dropped) when the file, section or key is missing or the file
  // cannot be read: what ReadProfileText answers for the file's path. value's room is kept for
  // the next read. Says whether the file was read: one that the folder's listing showed and
  // that is gone or cannot be opened or read now is kUnreadable, and something in its place
  // that is no regular file (natively a FIFO, a socket, a device, or a folder) is kNotAFile.
  ProfileRead readText(const char *section, const char *key, const char *defaultValue,
                       const std::string &name, std::string &value);

private:
  std::string folder_;
  int descriptor_ = -1;    // POSIX: the open folder, or -1 when it could not be opened
  std::vector<char> room_; // POSIX: what each file is read into, kept for the next
};
