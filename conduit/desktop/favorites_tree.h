// The desktop tree that GetFavorites reads: the Favorites folder (root), its direct
// subfolders, and the Internet shortcuts directly in each.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "conduit/state/bookmark_tree.h"

// One Internet shortcut: its decoded name and its URL.
class FavoritesLink : public NamedItem {
public:
  FavoritesLink(const char *name, const char *url) { setNameAndSecond(name, url); }
  // A link of bookmark's name and URL, sharing its texts: a shortcut known from the snapshot.
  explicit FavoritesLink(const Bookmark &bookmark) { shareNameAndSecond(bookmark); }
  const char *url() const { return second(); }
  void setUrl(const char *url) { setSecond(url); }
};

// A shortcut that the listing shows but that cannot be opened at this HotSync: its decoded
// name, and where it lies.
struct UnreadableShortcut {
  bool inRoot;            // directly in the Favorites folder ("unfiled")
  std::string folderName; // else the decoded name of its folder
  std::string linkName;
  // The decoded earlier name of its file (DirectoryEntry::earlierName), or empty.
  std::string earlierLinkName = {};
};

// A direct subfolder that the listing shows but that cannot be opened at this HotSync: its
// decoded name, and the decoded earlier name (DirectoryEntry::earlierName) or empty.
struct UnreadableFolder {
  std::string name;
  std::string earlierName = {};
};

// The Favorites folder (no name) or one of its direct subfolders (decoded name).
class FavoritesFolder {
public:
  explicit FavoritesFolder(const char *name) { name_.set(name); }
  FavoritesFolder(const FavoritesFolder &) = delete;
  FavoritesFolder &operator=(const FavoritesFolder &) = delete;
  // Destroys the links, then the subfolders, then the name.
  virtual ~FavoritesFolder() {
    links.clear();
    subfolders.clear();
    emptySubfolders.clear();
  }

  const char *name() const { return name_.get(); }

  // Of a direct subfolder: the decoded earlier name of its folder on disk
  // (DirectoryEntry::earlierName), under which the last HotSync may know it; else empty.
  std::string earlierName;
  int32_t synchronize = 1; // "Synchronize" of the folder's desktop.ini; 0 = excluded
  std::vector<std::unique_ptr<FavoritesFolder>> subfolders; // only the root has any
  std::vector<std::unique_ptr<FavoritesLink>> links;
  // Only the root has any: its direct subfolders without a shortcut (and of no name that a
  // subfolder has), with their names and synchronize values.
  std::vector<std::unique_ptr<FavoritesFolder>> emptySubfolders;
  // Only the root has any: the entries that the listing shows but that cannot be opened at this
  // HotSync, direct subfolders by decoded name and shortcuts. What they hold is not known, so
  // they are neither deleted nor changed on the desktop.
  std::vector<UnreadableFolder> unreadableFolders;
  std::vector<UnreadableShortcut> unreadableShortcuts;

private:
  Text name_;
};
