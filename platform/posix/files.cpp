// File and folder operations on POSIX with their Win32 meaning.
#include "platform/files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_faults.h"
#include "platform/file_title.h"
#include "platform/posix/read_only_mode.h"
#include "platform/posix/regular_file.h"

std::string FileTitle(const char *path) {
  std::string name = path;
  size_t separator = name.rfind('/');
  if (separator != std::string::npos)
    name.erase(0, separator + 1);
  return DropShortcutExtension(std::move(name));
}

bool MakeDirectory(const char *path) {
  if (FileOperationFails("make folder", path))
    return false;
  return mkdir(path, 0777) == 0;
}

bool RemoveEmptyDirectory(const char *path) {
  if (FileOperationFails("remove folder", path))
    return false;
  return rmdir(path) == 0;
}

int RenamePath(const char *from, const char *to) {
  if (FileOperationFails("rename", from))
    return -1;
  // Windows never replaces an existing target; POSIX rename would, and so lose it.
  if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
    return 0;
  if (errno != EINVAL && errno != ENOSYS)
    return -1;
  // A file system without the no-replace rename: check first.
  struct stat status;
  if (lstat(to, &status) == 0 || errno != ENOENT)
    return -1;
  return rename(from, to) == 0 ? 0 : -1;
}

bool DeleteFilePath(const char *path) {
  if (FileOperationFails("delete", path))
    return false;
  struct stat status;
  if (lstat(path, &status) != 0 || S_ISDIR(status.st_mode))
    return false;
  if (!S_ISLNK(status.st_mode) && IsReadOnlyMode(status.st_mode))
    return false;
  return unlink(path) == 0;
}

bool PathExists(const char *path) {
  struct stat status;
  return stat(path, &status) == 0;
}

bool CanOpenFileForReading(const char *path) {
  int file = OpenRegularFile(AT_FDCWD, path);
  if (file < 0)
    return false;
  close(file);
  return true;
}

bool IsSameFile(const char *a, const char *b) {
  struct stat first, second;
  return stat(a, &first) == 0 && stat(b, &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

bool FileHoldsExactly(const char *path, const std::string &bytes) {
  int file = OpenRegularFile(AT_FDCWD, path);
  if (file < 0)
    return false;
  // One byte more than expected tells a longer file from one that holds the bytes. A read of a
  // file that gives less than it was asked for has met the end: a shortcut takes one read.
  std::string held(bytes.size() + 1, '\0');
  ssize_t got;
  do
    got = read(file, held.data(), held.size());
  while (got < 0 && errno == EINTR);
  close(file);
  return got >= 0 && static_cast<size_t>(got) == bytes.size() &&
         held.compare(0, bytes.size(), bytes) == 0;
}

bool IsReadOnly(const char *path) {
  struct stat status;
  return stat(path, &status) == 0 && IsReadOnlyMode(status.st_mode);
}

bool SetReadOnly(const char *path, bool readOnly) {
  if (FileOperationFails("set attributes", path))
    return false;
  struct stat status;
  if (stat(path, &status) != 0)
    return false;
  mode_t mode = status.st_mode & 07777;
  mode = readOnly ? (mode & ~kWriteBits) : (mode | S_IWUSR);
  return chmod(path, mode) == 0;
}

bool GetWorkingDirectory(char *buffer, size_t size) {
  return size > 0 && getcwd(buffer, size) != nullptr;
}

bool ChangeWorkingDirectory(const char *path) {
  return chdir(path) == 0;
}
