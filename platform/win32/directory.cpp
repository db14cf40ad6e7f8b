// Directory enumeration through FindFirstFileA and FindNextFileA.
#include "platform/directory.h"

#include <windows.h>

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

} // namespace

std::vector<DirectoryEntry> FindFiles(const std::string &pattern) {
  std::vector<DirectoryEntry> entries;
  size_t separator = pattern.find_last_of("\\/");
  std::string prefix = separator == std::string::npos ? "" : pattern.substr(0, separator + 1);
  std::string namePattern = pattern.substr(prefix.size());
  WIN32_FIND_DATAA found;
  FindHandle find(FindFirstFileA(pattern.c_str(), &found));
  if (!find.valid())
    return entries;
  do {
    // Windows also matches the short 8.3 aliases of long names, so that "*.url" would find
    // "notes.url2" (alias "NOTES~1.URL"), which the conduit would then read or delete.
    if (!MatchesWildcard(namePattern, found.cFileName))
      continue;
    DirectoryEntry entry;
    entry.name = found.cFileName;
    entry.path = prefix + entry.name;
    entry.isDirectory = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    entries.push_back(std::move(entry));
  } while (FindNextFileA(find.get(), &found));
  return entries;
}
