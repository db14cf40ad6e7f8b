// The checks before a profile write, shared by the Win32 and POSIX implementations.
#include "platform/profile_write.h"

#include <cstring>

#include "platform/files.h"

bool IsProfileWriteAllowed(const char *section, const char *key, const char *value,
                           const char *file) {
  // A null key or value would make the Win32 call delete instead of write.
  if (!section || !key || !value || !file)
    return false;
  if (std::strpbrk(section, "\r\n") || std::strpbrk(key, "\r\n") || std::strpbrk(value, "\r\n"))
    return false;
  return !IsReadOnly(file);
}
