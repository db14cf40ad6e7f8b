// The shortcut stamps: what the listing said of each shortcut of the Favorites folder when its
// URL was last read, kept beside the snapshot, so that a HotSync takes the URL of a shortcut that
// the listing shows unchanged from the snapshot instead of opening the file.
//
// Why the stamps never change what a run decides. An entry says that the file at one path, when
// the listing gave it one stamp (platform/directory.h: size, last-write time and, natively, inode
// and status-change time), held a URL of one hash. That stays true whatever a run then does or
// fails to do: an entry is never about the snapshot or the handheld, only about a file, and a
// file that is written again gets another stamp. The URL is taken only from a bookmark of the
// snapshot that has the shortcut's name and a URL of that hash, so what the run sees is what a
// read would have given. The traps:
// - a write within the time the file system's clock takes to move (up to 2 seconds on FAT) can
//   leave the last-write time as it was: an entry is kept only for a file whose times are at
//   least kStampWindowSeconds older than a moment taken before the listing, so that any later
//   write gives a later time;
// - a write that keeps the size, or one that keeps the time, changes the other;
// - a rename is another path, never the same entry; one over a shortcut that has an entry brings
//   another inode (natively) or creation time (Windows);
// - a file that is missing, cut short, damaged, written for another Favorites folder or in
//   another format gives no entry at all: every shortcut is read, as without stamps.
// What stays: a shortcut edited by a tool that then sets its size and its last-write time back
// (and, on Windows, its creation time) is taken as unchanged until it is written again.
//
// The file is written whole or not at all, only when an entry changed, never forced: losing it,
// or finding an older one, costs reads and nothing else.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/directory.h"

// The stamps' file in the user's conduit folder, beside the snapshot: no "*.txt" pattern of the
// snapshot files matches it.
constexpr const char *kShortcutStampsFileName = "shortcuts.stamps";

// A shortcut's times must be at least this much older than the moment taken before the listing
// for its stamp to be kept: FAT keeps last-write times to 2 seconds.
constexpr int64_t kStampWindowSeconds = 2;

// A 64-bit hash of bytes in the manner of FNV-1a, going on from hash.
constexpr uint64_t kHashStart = 14695981039346656037ull;
uint64_t HashBytes(std::string_view bytes, uint64_t hash = kHashStart);

class ShortcutStamps {
public:
  // Reads the stamps kept at path for the Favorites folder favoritesPath. A file that is missing
  // or cannot be read, cut short, damaged, of another format or of another Favorites folder
  // leaves none known.
  void load(const std::string &path, const std::string &favoritesPath);

  // Whether the shortcut at relativePath (below the Favorites folder, as listed) held a URL when
  // the listing last gave stamp; its hash into urlHash. The entry is kept for the next save.
  bool find(std::string_view relativePath, const FileStamp &stamp, uint64_t &urlHash);

  // Notes that the shortcut at relativePath, listed with stamp at a moment after since
  // (FileStampNow), held a URL of hash urlHash: kept unless its times are too near since.
  void note(std::string_view relativePath, const FileStamp &stamp, uint64_t urlHash,
            int64_t since);

  // Writes the entries found or noted since the load to path, for favoritesPath, in place of the
  // file there, unless they are the ones loaded; an entry not found again goes. False when the
  // file could not be written (the one there is then as it was).
  bool save(const std::string &path, const std::string &favoritesPath);

  // The number of entries loaded and of those noted since.
  size_t loadedCount() const { return entries_.size(); }
  size_t notedCount() const { return noted_.size(); }

private:
  struct Entry {
    uint64_t path;  // HashBytes of the relative path
    uint64_t stamp; // HashBytes of the stamp's fields
    uint64_t url;   // HashBytes of the URL
  };

  std::vector<Entry> entries_; // loaded, sorted by path, no two alike
  // Where the entries of each range of path hashes begin, the ranges by the top bits of a hash:
  // a search of one range of a few entries, not of all of them, as a listing looks up each of
  // its shortcuts.
  std::vector<uint32_t> rangeStarts_;
  unsigned rangeShift_ = 63; // a hash shifted right by it gives its range
  std::vector<bool> found_;  // of each loaded entry: found again
  size_t foundCount_ = 0;
  std::vector<Entry> noted_;
};
