// Opening a file to read only when it is a regular file, without waiting on one that is not.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/file_faults.h"
#include "platform/posix/native_names.h"

// Opens the file at the ANSI path (found from the open folder; AT_FDCWD: from the working
// directory) for reading; -1 when it cannot be opened, or when it is no regular file: a FIFO would
// hold the open (and the run) until another program writes to it, and a device is no file of the
// user's. isRegular, when given, tells the two apart: false for something that is there but is
// no regular file, true otherwise.
inline int OpenRegularFile(int folder, const char *path, bool *isRegular = nullptr) {
  if (isRegular != nullptr)
    *isRegular = true;
  if (ReadOperationFails("open", path))
    return -1;
  const std::string native = NativePath(path, folder);
  struct stat status;
  if (fstatat(folder, native.c_str(), &status, 0) == 0 && !S_ISREG(status.st_mode)) {
    if (isRegular != nullptr)
      *isRegular = false;
    return -1;
  }
  int file = openat(folder, native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (file < 0)
    return -1;
  // What was a regular file when it was looked at may have been replaced since.
  if (fstat(file, &status) != 0 || !S_ISREG(status.st_mode)) {
    if (isRegular != nullptr)
      *isRegular = false;
    close(file);
    return -1;
  }
  return file;
}
