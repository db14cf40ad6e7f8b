// The hidden attribute through GetFileAttributesA and SetFileAttributesA.
#include "platform/hidden_attribute.h"

#include <windows.h>

#include "platform/file_faults.h"

// Hiding reads the attributes and writes them back with one bit added, so others such as read-only
// survive; a failed read leaves hidden untouched.
bool ReadHiddenAttribute(const char *path, bool &hidden) {
  DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES)
    return false;
  hidden = (attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
  return true;
}

bool HideFile(const char *path) {
  if (FileOperationFails("set attributes", path))
    return false;
  DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES)
    return false;
  // Already hidden counts as success, without a write.
  if (attributes & FILE_ATTRIBUTE_HIDDEN)
    return true;
  // "Normal" stands alone; with hidden it must go.
  attributes &= ~static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL);
  // A merely normal file goes from 0x80 through 0 to 0x2.
  return SetFileAttributesA(path, attributes | FILE_ATTRIBUTE_HIDDEN) != 0;
}
