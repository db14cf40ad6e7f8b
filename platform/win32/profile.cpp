// Private-profile (INI) files through the Win32 calls.
#include "platform/profile.h"
#include "platform/profile_folder.h"

#include <windows.h>
// <windows.h> makes WriteProfileString a macro for its win.ini call; the function here is ours.
#undef WriteProfileString

#include <cstring>
#include <vector>

#include "platform/file_faults.h"
#include "platform/profile_write.h"

uint32_t ReadProfileString(const char *section, const char *key, const char *defaultValue,
                           char *buffer, uint32_t size, const char *file) {
  if (!buffer || size == 0)
    return 0;
  // Without a section or key the call would list names instead of reading a value.
  if (!section || !key || !file) {
    buffer[0] = '\0';
    return 0;
  }
  return GetPrivateProfileStringA(section, key, defaultValue ? defaultValue : "", buffer, size,
                                  file);
}

std::string ReadProfileText(const char *section, const char *key, const char *defaultValue,
                            const char *file) {
  // A result of size - 1 may be a cut value: try again with twice the room.
  for (DWORD size = 256;; size *= 2) {
    std::vector<char> buffer(size);
    uint32_t count = ReadProfileString(section, key, defaultValue, buffer.data(), size, file);
    if (count < size - 1 || size >= (1u << 24))
      return std::string(buffer.data(), count);
  }
}

int32_t ReadProfileInt(const char *section, const char *key, int32_t defaultValue,
                       const char *file) {
  if (!section || !key || !file)
    return defaultValue;
  return static_cast<int32_t>(
      GetPrivateProfileIntA(section, key, static_cast<INT>(defaultValue), file));
}

bool WriteProfileString(const char *section, const char *key, const char *value, const char *file) {
  if (!IsProfileWriteAllowed(section, key, value, file))
    return false;
  if (FileOperationFails("write", file))
    return false;
  return WritePrivateProfileStringA(section, key, value, file) != 0;
}

ProfileFolder::ProfileFolder(std::string folder) : folder_(std::move(folder)) {}

ProfileFolder::~ProfileFolder() = default;

void ProfileFolder::readText(const char *section, const char *key, const char *defaultValue,
                             const std::string &name, std::string &value) {
  value = ReadProfileText(section, key, defaultValue, (folder_ + name).c_str());
}
