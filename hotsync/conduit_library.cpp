// Loading conduit libraries: LoadLibrary on Windows, dlopen elsewhere.
#include "hotsync/conduit_library.h"

#include <filesystem>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include "palm/host_environment.h"
#include "platform/last_error.h"
#include "platform/path.h"

std::string HotSyncFolder() {
  std::string path;
#if defined(_WIN32)
  char buffer[MAX_PATH];
  DWORD length = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
  if (length == 0 || length >= sizeof buffer)
    return {};
  path.assign(buffer, length);
#else
  std::error_code error;
  path = std::filesystem::read_symlink("/proc/self/exe", error).string();
  if (error)
    return {};
#endif
  return FolderOfPath(path);
}

std::string ResolveConduitLibrary(const std::string &registered) {
  std::string path = registered;
#if !defined(_WIN32)
  size_t size = path.size();
  if (size > 4 && path[size - 4] == '.' && (path[size - 3] | 0x20) == 'd' &&
      (path[size - 2] | 0x20) == 'l' && (path[size - 1] | 0x20) == 'l')
    path.replace(size - 3, 3, "so");
#endif
  if (path.find_first_of("/\\") != std::string::npos)
    return path;
  return HotSyncFolder() + path;
}

ConduitLibrary::~ConduitLibrary() {
  if (!handle_)
    return;
#if defined(_WIN32)
  FreeLibrary(static_cast<HMODULE>(handle_));
#else
  dlclose(handle_);
#endif
}

bool ConduitLibrary::load(const std::string &path, std::string &why) {
#if defined(_WIN32)
  HMODULE module = LoadLibraryA(path.c_str());
  if (!module) {
    why = LastErrorText();
    return false;
  }
  handle_ = module;
#else
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    const char *error = dlerror();
    why = error ? error : "cannot be loaded";
    return false;
  }
#endif
  return true;
}

OpenConduitFunction ConduitLibrary::openConduit() const {
  return entry<OpenConduitFunction>("OpenConduit");
}

void (*ConduitLibrary::findEntry(const char *name) const)() {
  if (!handle_)
    return nullptr;
#if defined(_WIN32)
  // Through void (*)(), which any function pointer may be cast from and to.
  return reinterpret_cast<void (*)()>(GetProcAddress(static_cast<HMODULE>(handle_), name));
#else
  return reinterpret_cast<void (*)()>(dlsym(handle_, name));
#endif
}
