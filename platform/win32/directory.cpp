// Directory enumeration through FindFirstFileA and FindNextFileA.
#include "platform/directory.h"

#include <windows.h>

#include "platform/file_faults.h"
#include "platform/wildcard.h"

namespace {

// Closes a find handle on every path.
class FindHandle {
public:
  explicit FindHandle(HANDLE handle) : handle_(handle) {}
  FindHandle(const FindHandle &) = delete;
  FindHandle &operator=(const FindHandle &) = delete;
  ~FindHandle() {
    if (valid())
      FindClose(handle_);
  }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }

private:
  HANDLE handle_;
};

// A FILETIME (100-nanosecond ticks since 1601) in nanoseconds since 1970.
int64_t Nanoseconds(const FILETIME &time) {
  constexpr int64_t kTicksFrom1601To1970 = 116444736000000000;
  int64_t ticks = static_cast<int64_t>((static_cast<uint64_t>(time.dwHighDateTime) << 32) |
                                       time.dwLowDateTime);
  return (ticks - kTicksFrom1601To1970) * 100;
}

// The stamp of a found file; none for a folder or a reparse point, whose listing says nothing
// of what it stands for.
FileStamp StampOf(const WIN32_FIND_DATAA &found) {
  FileStamp stamp;
  if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
    return stamp;
  stamp.known = true;
  stamp.size = (static_cast<uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
  stamp.lastWrite = Nanoseconds(found.ftLastWriteTime);
  stamp.changed = Nanoseconds(found.ftCreationTime);
  return stamp;
}

} // namespace

int64_t FileStampNow() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  return Nanoseconds(now);
}

std::string FolderOfPattern(const std::string &pattern) {
  size_t separator = pattern.find_last_of("\\/");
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
  const char *folder = prefix.empty() ? "." : prefix.c_str();
  if (ListingFails(folder) || ReadOperationFails("list", folder))
    return entries;
  WIN32_FIND_DATAA found;
  FindHandle find(FindFirstFileA(pattern.c_str(), &found));
  if (!find.valid()) {
    // No match in a folder that was listed; a missing folder gives ERROR_PATH_NOT_FOUND, a
    // refused one ERROR_ACCESS_DENIED. Every folder but a drive's root lists "." and "..", so a
    // pattern that matches every name and finds nothing has not listed it.
    bool matchesEverything = namePattern == "*" || namePattern == "*.*";
    whole = GetLastError() == ERROR_FILE_NOT_FOUND && !matchesEverything;
    return entries;
  }
  do {
    // Windows also matches the short 8.3 aliases of long names, so that "*.url" would find
    // "notes.url2" (alias "NOTES~1.URL"), which the conduit would then read or delete.
    if (!MatchesWildcard(namePattern, found.cFileName))
      continue;
    DirectoryEntry entry;
    entry.name = found.cFileName;
    entry.isDirectory = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    entry.isLink = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    if (stamps == ListingStamps::kGiven)
      entry.stamp = StampOf(found);
    entries.push_back(std::move(entry));
  } while (FindNextFileA(find.get(), &found));
  if (GetLastError() != ERROR_NO_MORE_FILES) {
    entries.clear();
    return entries;
  }
  whole = true;
  return entries;
}

// The listing gives the stamps: each folder is listed when it is taken.
struct FolderListings::Work {
  std::vector<std::string> patterns;
  ListingStamps stamps;
};

FolderListings::FolderListings(std::vector<std::string> patterns, ListingStamps stamps)
    : work_(new Work{std::move(patterns), stamps}) {}

FolderListings::~FolderListings() = default;

std::vector<DirectoryEntry> FolderListings::take(size_t index, bool *listed) {
  return FindFiles(work_->patterns[index], listed, work_->stamps);
}
