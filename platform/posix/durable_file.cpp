// The system calls beneath the durable files on POSIX: descriptors, fsync, flock for the
// Windows share mode, and rename, which replaces its target. Paths are ANSI, each converted to
// its native name as it reaches the system (native_names.h).
#include "platform/system_files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/posix/native_names.h"

namespace system_files {

namespace {

constexpr mode_t kNewFileMode = 0666; // less the umask, as fopen makes a file

// Creates or opens path for writing without cutting it, then takes the exclusive lock, so that
// a refused opener leaves the file as it was, then cuts it. The lock lasts until the descriptor
// is closed.
Handle OpenUnshared(const std::string &path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, kNewFileMode);
  if (fd < 0)
    return kNoHandle;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0 || ftruncate(fd, 0) != 0) {
    ::close(fd);
    return kNoHandle;
  }
  return fd;
}

} // namespace

Handle Open(const char *path, WritableFile::Open how) {
  const std::string native = NativePath(path);
  switch (how) {
  case WritableFile::Open::Truncate:
    return ::open(native.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kNewFileMode);
  case WritableFile::Open::Keep:
    return ::open(native.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, kNewFileMode);
  case WritableFile::Open::Exclusive:
    return OpenUnshared(native);
  }
  return kNoHandle;
}

Handle OpenNew(const char *path, const char *model) {
  const std::string native = NativePath(path);
  unlink(native.c_str());
  int fd = ::open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
  if (fd < 0)
    return kNoHandle;
  struct stat status;
  if (stat(NativePath(model).c_str(), &status) == 0)
    fchmod(fd, status.st_mode & 07777);
  return fd;
}

bool Write(Handle file, const char *data, size_t size, const uint64_t *offset) {
  int fd = static_cast<int>(file);
  uint64_t at = offset != nullptr ? *offset : 0;
  while (size > 0) {
    ssize_t written = offset != nullptr ? pwrite(fd, data, size, static_cast<off_t>(at))
                                        : ::write(fd, data, size);
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0)
      return false;
    data += written;
    size -= static_cast<size_t>(written);
    at += static_cast<uint64_t>(written);
  }
  return true;
}

bool Cut(Handle file, uint64_t length) {
  return ftruncate(static_cast<int>(file), static_cast<off_t>(length)) == 0;
}

bool Force(Handle file) {
  return fsync(static_cast<int>(file)) == 0;
}

void StartForcing(Handle file) {
#if defined(__linux__)
  sync_file_range(static_cast<int>(file), 0, 0, SYNC_FILE_RANGE_WRITE);
#else
  (void)file;
#endif
}

bool Close(Handle file) {
  return ::close(static_cast<int>(file)) == 0;
}

bool ForceFile(const char *path) {
  int fd = ::open(NativePath(path).c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0)
    return false;
  bool forced = fsync(fd) == 0;
  return ::close(fd) == 0 && forced;
}

bool ForceFolder(const char *folder) {
  int fd = ::open(NativePath(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return false;
  // A file system that cannot force a folder (EINVAL) keeps nothing more by being asked.
  bool forced = fsync(fd) == 0 || errno == EINVAL;
  ::close(fd);
  return forced;
}

// A file that an earlier build named in Windows-1252 bytes takes its UTF-8 name as it is replaced:
// moved to that name first, then replaced there, so that one of the two names always holds it.
bool MoveOver(const char *from, const char *to) {
  return rename(NativePath(from).c_str(), NativePathRenewed(to).c_str()) == 0;
}

bool Remove(const char *path) {
  return unlink(NativePath(path).c_str()) == 0;
}

} // namespace system_files
