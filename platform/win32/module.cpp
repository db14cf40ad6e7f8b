// Modules through the Win32 loader: GetModuleFileNameA, GetModuleHandleExA, LoadLibraryA,
// GetProcAddress and FreeLibrary, and the loader's search without the working directory.
#include "platform/module.h"

#include <windows.h>

#include <vector>

#include "platform/environment.h"
#include "platform/last_error.h"

namespace {

// A folder given as a full path: a drive and its root ("C:\...") or a network share. A
// relative one, or one from the root of the current drive, depends on the working directory.
bool IsFullFolderPath(const std::string &folder) {
  bool drive = folder.size() >= 3 && folder[1] == ':' && (folder[2] == '\\' || folder[2] == '/');
  bool share = folder.size() >= 2 && folder[0] == '\\' && folder[1] == '\\';
  return drive || share;
}

// A folder that a GetXxxDirectoryA call fills in; empty when it fails or does not fit.
template <typename Query> std::string SystemFolder(Query query) {
  char buffer[MAX_PATH];
  UINT length = query(buffer, sizeof buffer);
  return length == 0 || length >= sizeof buffer ? std::string() : std::string(buffer, length);
}

// The folders that LoadLibraryA searches for a file name, in its order, but for the working
// directory (and the 16-bit system folder, which no API names).
std::vector<std::string> SearchFolders() {
  std::vector<std::string> folders;
  if (std::string folder = ProgramFolder(); !folder.empty())
    folders.push_back(folder);
  folders.push_back(SystemFolder(GetSystemDirectoryA));
  folders.push_back(SystemFolder(GetWindowsDirectoryA));
  std::string path = EnvironmentValue("PATH");
  for (size_t at = 0; at <= path.size();) {
    size_t end = path.find(';', at);
    if (end == std::string::npos)
      end = path.size();
    std::string folder = path.substr(at, end - at);
    if (folder.size() >= 2 && folder.front() == '"' && folder.back() == '"')
      folder = folder.substr(1, folder.size() - 2);
    folders.push_back(folder);
    at = end + 1;
  }
  return folders;
}

} // namespace

std::string ModuleFilePath(const void *address) {
  // The module is found without counting a use of it; null stays null, the program.
  HMODULE module = nullptr;
  if (address != nullptr && !GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                                    GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                                static_cast<LPCSTR>(address), &module))
    return {};
  char buffer[MAX_PATH];
  DWORD length = GetModuleFileNameA(module, buffer, sizeof buffer);
  if (length == 0 || length >= sizeof buffer)
    return {};
  return std::string(buffer, length);
}

std::string NativeLibraryName(std::string name) {
  return name;
}

void *LoadLibraryFile(const std::string &path, std::string *why) {
  HMODULE library = LoadLibraryA(path.c_str());
  if (library == nullptr && why != nullptr)
    *why = LastErrorText();
  return library;
}

void *LoadLibraryFromSearchPath(const std::string &fileName, std::string *why) {
  if (fileName.empty() || fileName.find_first_of("\\/:") != std::string::npos) {
    if (why != nullptr)
      *why = "\"" + fileName + "\" is not a file name";
    return nullptr;
  }
  std::string reason = "not found in the program's folder, the system folders or PATH";
  for (std::string folder : SearchFolders()) {
    if (!IsFullFolderPath(folder))
      continue;
    if (folder.back() != '\\' && folder.back() != '/')
      folder += '\\';
    std::string path = folder + fileName;
    if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES)
      continue;
    if (HMODULE library = LoadLibraryA(path.c_str()))
      return library;
    reason = path + ": " + LastErrorText();
  }
  if (why != nullptr)
    *why = reason;
  return nullptr;
}

void (*LibraryEntry(void *library, const char *name))() {
  // Through void (*)(), which any function pointer may be cast from and to.
  return reinterpret_cast<void (*)()>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void (*LibraryEntryAt(void *library, int ordinal))() {
  // An ordinal stands in the low word of the name, as MAKEINTRESOURCEA puts it.
  return reinterpret_cast<void (*)()>(
      GetProcAddress(static_cast<HMODULE>(library), MAKEINTRESOURCEA(ordinal)));
}

bool ReleaseLibrary(void *library) {
  return FreeLibrary(static_cast<HMODULE>(library)) != 0;
}
