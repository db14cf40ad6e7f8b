// Directory enumeration on POSIX with the Windows wildcard rules.
#include "platform/directory.h"

#include <dirent.h>
#include <sys/stat.h>

#include <time.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string_view>

#include "platform/file_faults.h"
#include "platform/fold_case.h"
#include "platform/posix/native_names.h"
#include "platform/wildcard.h"
#include "platform/windows_1252.h"

namespace {

struct DirectoryCloser {
  void operator()(DIR *directory) const { closedir(directory); }
};

// Sorts entries into the order in which NTFS lists a folder: by name with letters folded to
// upper case, and names that fold alike by their bytes. Every name is folded once, into one
// buffer, rather than at each comparison.
void SortAsWindowsLists(std::vector<DirectoryEntry> &entries) {
  struct Key {
    size_t offset; // of the folded name in folded
    size_t length;
    size_t index; // of the entry
  };
  std::string folded;
  std::vector<Key> keys;
  keys.reserve(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::string &name = entries[i].name;
    keys.push_back({folded.size(), name.size(), i});
    for (char c : name)
      folded += FoldCase(c);
  }
  auto foldedName = [&](const Key &key) {
    return std::string_view(folded).substr(key.offset, key.length);
  };
  // string_view compares bytes as unsigned chars, as NTFS compares the folded names.
  std::sort(keys.begin(), keys.end(), [&](const Key &a, const Key &b) {
    if (int order = foldedName(a).compare(foldedName(b)); order != 0)
      return order < 0;
    return entries[a.index].name < entries[b.index].name;
  });
  folded = std::string();
  // Each entry moved once, in place, along the cycles of the order: a large folder's listing is
  // never held twice.
  std::vector<bool> placed(entries.size(), false);
  for (size_t start = 0; start < entries.size(); ++start) {
    if (placed[start])
      continue;
    DirectoryEntry held = std::move(entries[start]);
    for (size_t at = start;;) {
      placed[at] = true;
      size_t from = keys[at].index;
      if (from == start) {
        entries[at] = std::move(held);
        break;
      }
      entries[at] = std::move(entries[from]);
      at = from;
    }
  }
}

// Whether the entry item of the open folder is a folder: the listing says so for most entries; a
// symbolic link counts as what it points to, and a file system that does not say is asked.
bool IsDirectoryEntry(const dirent &item, int folder) {
#if defined(_DIRENT_HAVE_D_TYPE)
  if (item.d_type == DT_DIR)
    return true;
  if (item.d_type != DT_UNKNOWN && item.d_type != DT_LNK)
    return false;
#else
  (void)item;
#endif
  struct stat status;
  return fstatat(folder, item.d_name, &status, 0) == 0 && S_ISDIR(status.st_mode);
}

// Whether the entry item of the open folder is a symbolic link.
bool IsLinkEntry(const dirent &item, int folder) {
#if defined(_DIRENT_HAVE_D_TYPE)
  if (item.d_type != DT_UNKNOWN)
    return item.d_type == DT_LNK;
#else
  (void)item;
#endif
  struct stat status;
  return fstatat(folder, item.d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode);
}

int64_t Nanoseconds(const timespec &time) {
  return static_cast<int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

// The stamp of the entry item of the open folder: of what a link points to, as a read opens it.
FileStamp StampOf(const dirent &item, int folder) {
  FileStamp stamp;
  struct stat status;
  if (fstatat(folder, item.d_name, &status, 0) != 0 || !S_ISREG(status.st_mode))
    return stamp;
  stamp.known = true;
  stamp.size = static_cast<uint64_t>(status.st_size);
  stamp.lastWrite = Nanoseconds(status.st_mtim);
  stamp.changed = Nanoseconds(status.st_ctim);
  stamp.identity = static_cast<uint64_t>(status.st_ino);
  return stamp;
}

} // namespace

int64_t FileStampNow() {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return Nanoseconds(now);
}

std::string FolderOfPattern(const std::string &pattern) {
  size_t separator = pattern.rfind('/');
  return separator == std::string::npos ? "" : pattern.substr(0, separator + 1);
}

std::vector<DirectoryEntry> FindFiles(const std::string &pattern, bool *listed,
                                      ListingStamps stamps) {
  bool ignored = false;
  bool &whole = listed ? *listed : ignored;
  whole = false;
  std::vector<DirectoryEntry> entries;
  std::string prefix = FolderOfPattern(pattern);
  std::string namePattern = pattern.substr(prefix.size());
  std::string folder = prefix.empty() ? "." : prefix;
  if (ListingFails(folder.c_str()) || ReadOperationFails("list", folder.c_str()))
    return entries;
  std::unique_ptr<DIR, DirectoryCloser> directory(opendir(NativePath(folder).c_str()));
  if (!directory)
    return entries;
  const int folderHandle = dirfd(directory.get());

  // readdir ends the listing with nullptr both at its end and on a failure, which only errno
  // tells apart.
  errno = 0;
  while (const dirent *item = readdir(directory.get())) {
    // Matched, ordered and named by its ANSI name, as Windows lists it.
    std::string name = AnsiFromNativePath(item->d_name, folderHandle);
    if (!MatchesWildcard(namePattern, name)) {
      errno = 0;
      continue;
    }
    DirectoryEntry entry;
    if (name != item->d_name && IsUtf8(item->d_name))
      entry.earlierName = item->d_name;
    entry.name = std::move(name);
    entry.isDirectory = IsDirectoryEntry(*item, folderHandle);
    entry.isLink = IsLinkEntry(*item, folderHandle);
    if (stamps == ListingStamps::kGiven && !entry.isDirectory)
      entry.stamp = StampOf(*item, folderHandle);
    entries.push_back(std::move(entry));
    errno = 0;
  }
  if (errno != 0) {
    entries.clear();
    return entries;
  }
  whole = true;
  SortAsWindowsLists(entries);
  return entries;
}
