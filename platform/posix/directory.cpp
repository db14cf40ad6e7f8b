// Directory enumeration on POSIX with the Windows wildcard rules.
#include "platform/directory.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "platform/file_faults.h"
#include "platform/fold_case.h"
#include "platform/wildcard.h"

namespace {

struct DirectoryCloser {
  void operator()(DIR *directory) const { closedir(directory); }
};

// The order in which NTFS lists a folder: by name with letters folded to upper case.
bool ComesFirstOnWindows(const DirectoryEntry &a, const DirectoryEntry &b) {
  auto byFoldedByte = [](char x, char y) {
    return static_cast<unsigned char>(FoldCase(x)) < static_cast<unsigned char>(FoldCase(y));
  };
  if (std::lexicographical_compare(a.name.begin(), a.name.end(), b.name.begin(), b.name.end(),
                                   byFoldedByte))
    return true;
  if (std::lexicographical_compare(b.name.begin(), b.name.end(), a.name.begin(), a.name.end(),
                                   byFoldedByte))
    return false;
  return a.name < b.name;
}

// Whether the entry item, at path, is a folder: the listing says so for most entries; a
// symbolic link counts as what it points to, and a file system that does not say is asked.
bool IsDirectoryEntry(const dirent &item, const std::string &path) {
#if defined(_DIRENT_HAVE_D_TYPE)
  if (item.d_type == DT_DIR)
    return true;
  if (item.d_type != DT_UNKNOWN && item.d_type != DT_LNK)
    return false;
#else
  (void)item;
#endif
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

std::vector<DirectoryEntry> FindFiles(const std::string &pattern, bool *listed) {
  bool ignored = false;
  bool &whole = listed ? *listed : ignored;
  whole = false;
  std::vector<DirectoryEntry> entries;
  size_t separator = pattern.rfind('/');
  std::string prefix = separator == std::string::npos ? "" : pattern.substr(0, separator + 1);
  std::string namePattern = pattern.substr(prefix.size());
  std::string folder = prefix.empty() ? "." : prefix;
  if (ListingFails(folder.c_str()))
    return entries;
  std::unique_ptr<DIR, DirectoryCloser> directory(opendir(folder.c_str()));
  if (!directory)
    return entries;

  // readdir ends the listing with nullptr both at its end and on a failure, which only errno
  // tells apart.
  errno = 0;
  while (const dirent *item = readdir(directory.get())) {
    if (!MatchesWildcard(namePattern, item->d_name))
      continue;
    DirectoryEntry entry;
    entry.name = item->d_name;
    entry.path = prefix + entry.name;
    entry.isDirectory = IsDirectoryEntry(*item, entry.path);
    entries.push_back(std::move(entry));
    errno = 0;
  }
  if (errno != 0) {
    entries.clear();
    return entries;
  }
  whole = true;
  std::sort(entries.begin(), entries.end(), ComesFirstOnWindows);
  return entries;
}
