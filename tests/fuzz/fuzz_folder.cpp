// The fuzz targets' own folders, kept for the process and emptied before each input.
#include "tests/fuzz/fuzz_folder.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>

namespace fs = std::filesystem;

namespace {

// The process's own folder below the temporary folder, removed when the process ends. Never
// destroyed, so that it is still there for the removal at exit.
const fs::path &ProcessFolder() {
  static const fs::path *folder = [] {
    const char *temporary = std::getenv("TMPDIR");
    auto *path = new fs::path(fs::path(temporary && *temporary ? temporary : "/tmp") /
                              ("webtray-fuzz-" + std::to_string(getpid())));
    std::atexit([] {
      std::error_code error;
      fs::remove_all(ProcessFolder(), error);
    });
    return path;
  }();
  return *folder;
}

} // namespace

std::string EmptiedFuzzFolder(const char *name) {
  static std::map<std::string, fs::path> folders;
  fs::path &folder = folders[name];
  if (folder.empty()) {
    folder = ProcessFolder() / name;
    fs::create_directories(folder);
  }
  for (const fs::directory_entry &entry : fs::directory_iterator(folder))
    fs::remove_all(entry.path());
  return folder.string() + "/";
}
