// The system calls beneath the durable files on POSIX: descriptors, fsync, flock for the
// Windows share mode, and rename, which replaces its target.
#include "platform/system_files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace system_files {

namespace {

constexpr mode_t kNewFileMode = 0666; // less the umask, as fopen makes a file

// Creates or opens path for writing without cutting it, then takes the exclusive lock, so that
// a refused opener leaves the file as it was, then cuts it. The lock lasts until the descriptor
// is closed.
Handle OpenUnshared(const char *path) {
  int fd = ::open(path, O_WRONLY | O_CREAT | O_CLOEXEC, kNewFileMode);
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
  switch (how) {
  case WritableFile::Open::Truncate:
    return ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kNewFileMode);
  case WritableFile::Open::Keep:
    return ::open(path, O_WRONLY | O_CREAT | O_CLOEXEC, kNewFileMode);
  case WritableFile::Open::Exclusive:
    return OpenUnshared(path);
  }
  return kNoHandle;
}

Handle OpenNew(const char *path, const char *model) {
  unlink(path);
  int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
  if (fd < 0)
    return kNoHandle;
  struct stat status;
  if (stat(model, &status) == 0)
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
  int fd = ::open(path, O_RDWR | O_CLOEXEC);
  if (fd < 0)
    return false;
  bool forced = fsync(fd) == 0;
  return ::close(fd) == 0 && forced;
}

bool ForceFolder(const char *folder) {
  int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return false;
  // A file system that cannot force a folder (EINVAL) keeps nothing more by being asked.
  bool forced = fsync(fd) == 0 || errno == EINVAL;
  ::close(fd);
  return forced;
}

bool MoveOver(const char *from, const char *to) {
  return rename(from, to) == 0;
}

bool Remove(const char *path) {
  return unlink(path) == 0;
}

} // namespace system_files
