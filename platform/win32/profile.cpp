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

namespace {

// Whether the file at path, which a profile call has just read as missing or empty, is one: a
// missing file is (kRead), a folder is no file, and one that cannot be opened now is unreadable.
// The profile calls answer a file they cannot open as one without the key.
ProfileRead LookAtProfileFile(const char *path, HANDLE &held) {
  held = INVALID_HANDLE_VALUE;
  DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES)
    return GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND
               ? ProfileRead::kRead
               : ProfileRead::kUnreadable;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY)
    return ProfileRead::kNotAFile;
  held = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  return held == INVALID_HANDLE_VALUE ? ProfileRead::kUnreadable : ProfileRead::kRead;
}

} // namespace

ProfileRead TryReadProfileInt(const char *section, const char *key, int32_t defaultValue,
                              const char *file, int32_t &value) {
  value = defaultValue;
  if (!section || !key || !file)
    return ProfileRead::kRead;
  if (ReadOperationFails("open", file))
    return ProfileRead::kUnreadable;
  HANDLE held = INVALID_HANDLE_VALUE;
  ProfileRead read = LookAtProfileFile(file, held);
  if (read != ProfileRead::kRead)
    return read;
  // Read while the file is held open, so that the answer is the file's.
  value = ReadProfileInt(section, key, defaultValue, file);
  if (held != INVALID_HANDLE_VALUE)
    CloseHandle(held);
  return ProfileRead::kRead;
}

bool WriteProfileString(const char *section, const char *key, const char *value, const char *file) {
  if (!IsProfileWriteAllowed(section, key, value, file)) {
    SetLastError(IsProfileTextAllowed(section, key, value, file) ? ERROR_ACCESS_DENIED
                                                                 : ERROR_INVALID_PARAMETER);
    return false;
  }
  if (FileOperationFails("write", file))
    return false;
  return WritePrivateProfileStringA(section, key, value, file) != 0;
}

ProfileFolder::ProfileFolder(std::string folder) : folder_(std::move(folder)) {}

ProfileFolder::~ProfileFolder() = default;

ProfileRead ProfileFolder::readText(const char *section, const char *key, const char *defaultValue,
                                    const std::string &name, std::string &value) {
  const std::string path = folder_ + name;
  if (ReadOperationFails("open", path.c_str())) {
    value = defaultValue ? defaultValue : "";
    return ProfileRead::kUnreadable;
  }
  value = ReadProfileText(section, key, defaultValue, path.c_str());
  if (value != (defaultValue ? defaultValue : ""))
    return ProfileRead::kRead;
  // The listing showed the file: one that is missing now cannot be read.
  HANDLE held = INVALID_HANDLE_VALUE;
  ProfileRead read = LookAtProfileFile(path.c_str(), held);
  if (held == INVALID_HANDLE_VALUE)
    return read == ProfileRead::kRead ? ProfileRead::kUnreadable : read;
  value = ReadProfileText(section, key, defaultValue, path.c_str());
  CloseHandle(held);
  return ProfileRead::kRead;
}
