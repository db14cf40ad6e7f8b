// Directory enumeration with Windows wildcard patterns ("*" and "?", without regard to case),
// what a listing says of each file that it finds, and the listings of a run of folders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// What a listing says of a file, enough to tell that it was written since it was last read: its
// size and last-write time, and what tells it from another file given its name since. Natively
// that is its inode and its status-change time, which every write, rename, link and change of
// permissions moves and no program can set back; on Windows its creation time, which the
// listing (WIN32_FIND_DATA) gives with the rest, so that reading the stamps opens no file. Times
// are in nanoseconds since 1970-01-01 UTC, as precise as the file system keeps them (on FAT
// to 2 seconds).
struct FileStamp {
  bool known = false; // of a regular file (natively followed through a link), asked for
  uint64_t size = 0;
  int64_t lastWrite = 0;
  int64_t changed = 0;   // natively the status-change time, on Windows the creation time
  uint64_t identity = 0; // natively the inode; 0 on Windows

  bool operator==(const FileStamp &) const = default;
};

// The time in the unit of FileStamp's, from the system's own clock (never the tests' fixed one),
// that the file system takes its times from.
int64_t FileStampNow();

// One entry of a listing. Its path is the folder of the pattern followed by its name: a large
// folder's listing holds no path of each entry.
struct DirectoryEntry {
  // The entry's name as stored on disk, in the ANSI code page: on POSIX converted from UTF-8 as
  // platform/posix/native_names.h says, a name that the code page cannot spell in its "?" form.
  std::string name;
  // Natively, of a UTF-8 name that converts to another ANSI name: its bytes taken as
  // Windows-1252, the name that builds which kept names in those bytes on disk read it under (so
  // that their snapshot and the handheld may still know the entry by it). Empty otherwise, and
  // always on Windows.
  std::string earlierName;
  bool isDirectory = false;
  // A symbolic link (natively) or a junction or other reparse point (Windows): it stands for
  // something that may lie outside the folder listed. isDirectory says what it points to.
  bool isLink = false;
  // Filled when FindFiles is asked for it: natively one stat of the entry, on Windows free.
  FileStamp stamp = {};
};

// Whether FindFiles gives the stamp of each entry.
enum class ListingStamps { kNone, kGiven };

// The entries of the folder of pattern (everything before its last separator) whose names
// match the pattern's last part, in the file system's order: on POSIX the order in which NTFS
// lists a folder (by name, letters folded to upper case), so that runs repeat. "*" stands for
// any run of characters, "?" for one, and a pattern ending in ".*" also matches names without
// a dot; only long names are matched, never the short 8.3 aliases that Windows also matches
// (for which "*.url" would find "notes.url2"). "." and ".." are listed as Windows lists them for
// "*.*". A folder that cannot be listed (missing, refused, failing midway) gives no entries;
// listed, when given, tells it from a folder listed whole that holds no match: false then.
// stamps says whether each entry's stamp is filled.
std::vector<DirectoryEntry> FindFiles(const std::string &pattern, bool *listed = nullptr,
                                      ListingStamps stamps = ListingStamps::kNone);

// The folder of pattern as FindFiles takes it: everything up to its last separator, with it
// (empty when there is none). An entry's path is this followed by its name.
std::string FolderOfPattern(const std::string &pattern);

// The listings of a run of folders, each as FindFiles gives it, taken in their order. Natively,
// where the stamp of each entry costs a stat, the folders are listed ahead of their turn on
// threads of their own (a few listings held ahead at most), so that a caller busy with what one
// listing shows overlaps the listing of the next ones; on Windows, where the listing gives the
// stamps, each folder is listed when it is taken. What file_faults.h counts of a listing (the
// refused folder, the read) happens when it is taken, on the caller's thread, so that the k-th
// read is the same one however the threads run; a folder listed ahead and refused then gives
// nothing.
class FolderListings {
public:
  FolderListings(std::vector<std::string> patterns, ListingStamps stamps);
  ~FolderListings();
  FolderListings(const FolderListings &) = delete;
  FolderListings &operator=(const FolderListings &) = delete;

  // The listing of patterns[index], as FindFiles(patterns[index], listed, stamps) gives it.
  // The indices taken rise; the listings of those passed over are dropped. Throws
  // std::bad_alloc when memory runs out.
  std::vector<DirectoryEntry> take(size_t index, bool *listed);

private:
  struct Work;
  std::unique_ptr<Work> work_;
};
