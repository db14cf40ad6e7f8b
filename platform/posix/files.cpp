// File and folder operations on POSIX with their Win32 meaning.
#include "platform/files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include "platform/file_faults.h"
#include "platform/file_title.h"
#include "platform/posix/native_names.h"
#include "platform/posix/read_only_mode.h"
#include "platform/posix/regular_file.h"

std::string FileTitle(const char *path) {
  std::string name = path;
  // Only "/" separates folders here. A path without one is kept whole, and one that ends in "/"
  // leaves an empty name.
  size_t separator = name.rfind('/');
  if (separator != std::string::npos)
    name.erase(0, separator + 1);
  return DropShortcutExtension(std::move(name));
}

bool MakeDirectory(const char *path) {
  if (FileOperationFails("make folder", path))
    return false;
  // The mode is cut down by the umask. An existing folder of that name makes this fail, as does a
  // missing parent, since only the last part is made.
  return mkdir(NativePath(path).c_str(), 0777) == 0;
}

bool RemoveEmptyDirectory(const char *path) {
  if (FileOperationFails("remove folder", path))
    return false;
  return rmdir(NativePath(path).c_str()) == 0;
}

int RenamePath(const char *from, const char *to) {
  if (FileOperationFails("rename", from))
    return -1;
  // Windows never replaces an existing target; POSIX rename would, and so lose it. The target,
  // which is not there, takes its UTF-8 name.
  const std::string source = NativePath(from), target = NativePath(to);
  // The kernel checks for the target and renames in one step, so a target that appears at the last
  // moment is not replaced.
  if (renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
    return 0;
  // Only these two errors lead to the fallback; any other, such as EEXIST for a target that is
  // there, is the final answer.
  if (errno != EINVAL && errno != ENOSYS)
    return -1;
  // A file system without the no-replace rename: check first.
  struct stat status;
  // lstat sees a link itself, so a dangling link at the target also counts as there. Only ENOENT
  // shows that the name is free.
  if (lstat(target.c_str(), &status) == 0 || errno != ENOENT)
    return -1;
  return rename(source.c_str(), target.c_str()) == 0 ? 0 : -1;
}

bool DeleteFilePath(const char *path) {
  if (FileOperationFails("delete", path))
    return false;
  const std::string native = NativePath(path);
  struct stat status;
  // A link to a folder passes this test, because lstat describes the link, and unlink then removes
  // the link alone.
  if (lstat(native.c_str(), &status) != 0 || S_ISDIR(status.st_mode))
    return false;
  // unlink asks for write permission on the folder, not on the file, so a read-only file would go
  // unless it is refused here.
  if (!S_ISLNK(status.st_mode) && IsReadOnlyMode(status.st_mode))
    return false;
  return unlink(native.c_str()) == 0;
}

bool PathExists(const char *path) {
  struct stat status;
  return stat(NativePath(path).c_str(), &status) == 0;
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
  // Device and inode together identify a file, so two hard links, or a link and its target,
  // compare as the same. If either path is missing the answer is false.
  return stat(NativePath(a).c_str(), &first) == 0 &&
         stat(NativePath(b).c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

std::FILE *OpenFileToRead(const char *path) {
  return fopen(NativePath(path).c_str(), "rb");
}

int64_t SizeOfOpenFile(std::FILE *file) {
  struct stat status;
  if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode))
    return -1;
  return static_cast<int64_t>(status.st_size);
}

int64_t ReadOpenFileAt(std::FILE *file, uint64_t offset, char *bytes, size_t size) {
  const int descriptor = fileno(file);
  size_t held = 0;
  while (held < size) {
    // pread leaves the descriptor's own position alone. Asked for 10 bytes at offset 95 of a
    // 100-byte file, the loop gets 5, then 0 at offset 100, and returns 5.
    ssize_t got = pread(descriptor, bytes + held, size - held, static_cast<off_t>(offset + held));
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0)
      return -1;
    if (got == 0)
      break;
    held += static_cast<size_t>(got);
  }
  return static_cast<int64_t>(held);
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
  return stat(NativePath(path).c_str(), &status) == 0 && IsReadOnlyMode(status.st_mode);
}

bool SetReadOnly(const char *path, bool readOnly) {
  if (FileOperationFails("set attributes", path))
    return false;
  const std::string native = NativePath(path);
  struct stat status;
  if (stat(native.c_str(), &status) != 0)
    return false;
  mode_t mode = status.st_mode & 07777;
  // Making a file writable adds the owner's bit alone: 0444 becomes 0644, whatever group and
  // others had before.
  mode = readOnly ? (mode & ~kWriteBits) : (mode | S_IWUSR);
  return chmod(native.c_str(), mode) == 0;
}

bool GetWorkingDirectory(char *buffer, size_t size) {
  char native[PATH_MAX];
  if (size == 0 || getcwd(native, sizeof native) == nullptr)
    return false;
  std::string ansi = AnsiFromNativePath(native);
  // Equal sizes fail too, as the ending NUL needs a byte: a 10-character path needs a buffer of
  // 11.
  if (ansi.size() >= size) {
    errno = ERANGE;
    return false;
  }
  memcpy(buffer, ansi.c_str(), ansi.size() + 1);
  return true;
}

bool ChangeWorkingDirectory(const char *path) {
  // The working directory belongs to the whole process, so relative paths in every thread resolve
  // from the new folder afterwards.
  return chdir(NativePath(path).c_str()) == 0;
}
