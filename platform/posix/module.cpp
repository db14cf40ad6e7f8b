// Modules through the dynamic linker: dladdr1, dlopen, dlsym and dlclose, and the program's own
// file through /proc/self/exe.
#include "platform/module.h"

#include <dlfcn.h>
#include <link.h>

#include <filesystem>
#include <system_error>

#include "platform/fold_case.h"
#include "platform/posix/native_names.h"

std::string ModuleFilePath(const void *address) {
  Dl_info info;
  struct link_map *map = nullptr;
  if (address != nullptr &&
      (dladdr1(address, &info, reinterpret_cast<void **>(&map), RTLD_DL_LINKMAP) == 0 ||
       map == nullptr))
    return {};
  std::error_code error;
  // The program's own entry has no name of its own (it is the one that argv names).
  if (address == nullptr || map->l_name[0] == '\0') {
    std::string path = std::filesystem::read_symlink("/proc/self/exe", error).string();
    return error ? std::string() : AnsiFromNativePath(path);
  }
  // A library keeps the path it was loaded by, which may be relative to the working directory.
  std::string path = std::filesystem::absolute(map->l_name, error).string();
  return error ? std::string() : AnsiFromNativePath(path);
}

std::string NativeLibraryName(std::string name) {
  if (name.size() > 4 && EndsWithIgnoringCase(name, ".dll"))
    name.replace(name.size() - 3, 3, "so");
  return name;
}

void *LoadLibraryFile(const std::string &path, std::string *why) {
  void *library = dlopen(NativePath(path).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr && why != nullptr) {
    const char *error = dlerror();
    *why = error ? error : "cannot be loaded";
  }
  return library;
}

void *LoadLibraryFromSearchPath(const std::string &fileName, std::string *why) {
  if (fileName.empty() || fileName.find('/') != std::string::npos) {
    if (why != nullptr)
      *why = "\"" + fileName + "\" is not a file name";
    return nullptr;
  }
  if (std::string folder = ProgramFolder(); !folder.empty()) {
    std::error_code error;
    std::string beside = folder + fileName;
    if (std::filesystem::exists(NativePath(beside), error))
      if (void *library = LoadLibraryFile(beside, why))
        return library;
  }
  // A name without a slash: dlopen searches its folders and never the working directory.
  return LoadLibraryFile(fileName, why);
}

void (*LibraryEntry(void *library, const char *name))() {
  // Through void (*)(), which any function pointer may be cast from and to.
  return reinterpret_cast<void (*)()>(dlsym(library, name));
}

void (*LibraryEntryAt(void *, int))() {
  return nullptr;
}

bool ReleaseLibrary(void *library) {
  return dlclose(library) == 0;
}
