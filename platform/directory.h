// Directory enumeration with Windows wildcard patterns ("*" and "?", without regard to case).
#pragma once

#include <string>
#include <vector>

struct DirectoryEntry {
  std::string path; // the folder of the pattern followed by the entry's name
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
};

// The entries of the folder of pattern (everything before its last separator) whose names
// match the pattern's last part, in the file system's order: on POSIX the order in which NTFS
// lists a folder (by name, letters folded to upper case), so that runs repeat. "*" stands for
// any run of characters, "?" for one, and a pattern ending in ".*" also matches names without
// a dot; only long names are matched, never the short 8.3 aliases that Windows also matches
// (for which "*.url" would find "notes.url2"). "." and ".." are listed as Windows lists them for
// "*.*". A folder that cannot be listed (missing, refused, failing midway) gives no entries;
// listed, when given, tells it from a folder listed whole that holds no match: false then.
std::vector<DirectoryEntry> FindFiles(const std::string &pattern, bool *listed = nullptr);
