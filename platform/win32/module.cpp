// Modules through the Win32 loader: GetModuleFileNameA, GetModuleHandleExA, LoadLibraryA,
// GetProcAddress and FreeLibrary.
#include "platform/module.h"

#include <windows.h>

#include "platform/last_error.h"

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

void (*LibraryEntry(void *library, const char *name))() {
  // Through void (*)(), which any function pointer may be cast from and to.
  return reinterpret_cast<void (*)()>(GetProcAddress(static_cast<HMODULE>(library), name));
}

bool ReleaseLibrary(void *library) {
  return FreeLibrary(static_cast<HMODULE>(library)) != 0;
}
