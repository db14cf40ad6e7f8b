// Copying a folder tree with std::filesystem, leaving out the run lock files that a HotSync in
// progress holds (Windows lets nobody else open them), and linking the files that are only ever
// replaced whole.
#include "hotsync/folder_copy.h"

#include <filesystem>
#include <random>

#include "hotsync/run_lock.h"
#include "platform/ansi_path.h"
#include "platform/terminal_text.h"

namespace fs = std::filesystem;

namespace {

// Copies path to target, over an old file by removing it first: MinGW's copy_file refuses to
// overwrite.
void CopyFileOver(const fs::path &path, const fs::path &target, std::error_code &error) {
  fs::remove(target, error);
  fs::copy_file(path, target, error);
}

// Makes target a second link to path's bytes, or, where the file system has no links or
// refuses one (another volume, a FAT disk, a file already there), a copy of them.
void LinkOrCopyFile(const fs::path &path, const fs::path &target, std::error_code &error) {
  fs::create_hard_link(path, target, error);
  if (!error)
    return;
  error.clear();
  CopyFileOver(path, target, error);
}

} // namespace

bool CopyFolder(const std::string &from, const std::string &to, std::string &why,
                const std::string &leftOut, ReplacedOnlyByRename linkable) {
  std::error_code error;
  fs::create_directories(PathFromAnsi(to), error);
  if (error) {
    why = TerminalText(to) + ": " + error.message();
    return false;
  }
  for (fs::directory_iterator entry(PathFromAnsi(from), error), end; !error && entry != end;
       entry.increment(error)) {
    const fs::path &path = entry->path();
    if (path.filename() == kRunLockFileName || path.filename() == PathFromAnsi(leftOut))
      continue;
    fs::path target = PathFromAnsi(to) / path.filename();
    if (entry->is_directory(error)) {
      if (!CopyFolder(AnsiFromPath(path), AnsiFromPath(target), why, "", linkable))
        return false;
      continue;
    }
    if (linkable != nullptr && linkable(AnsiFromPath(path.filename())))
      LinkOrCopyFile(path, target, error);
    else
      CopyFileOver(path, target, error);
    if (error) {
      why = TerminalText(AnsiFromPath(path)) + ": " + error.message();
      return false;
    }
  }
  if (error) {
    why = TerminalText(from) + ": " + error.message();
    return false;
  }
  return true;
}

std::string MakeTemporaryFolder(const std::string &prefix, std::string &why) {
  std::error_code error;
  fs::path base = fs::temp_directory_path(error);
  if (error) {
    why = error.message();
    return {};
  }
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path folder = base / PathFromAnsi(prefix + "-" + std::to_string(random() % 1000000000u));
    if (fs::create_directory(folder, error))
      return AnsiFromPath(folder);
  }
  why = TerminalText(AnsiFromPath(base)) + ": " + (error ? error.message() : "no free name");
  return {};
}
