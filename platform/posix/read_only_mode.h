// The read-only attribute of Windows as POSIX permission bits stand for it.
#pragma once

#include <sys/stat.h>

constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

// Read-only is the absence of every write bit. The bits are looked at directly because root,
// who runs the tests here, may write and unlink whatever the bits say.
inline bool IsReadOnlyMode(mode_t mode) {
  return (mode & kWriteBits) == 0;
}
