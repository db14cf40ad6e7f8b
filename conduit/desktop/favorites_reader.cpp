// GetFavorites: the Favorites folder and its direct subfolders read into a FavoritesFolder tree,
// with the subfolders that hold no shortcut noted apart.
#include "conduit/desktop/favorites_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "api/hotsync_log.h"
#include "conduit/base/conduit_log.h"
#include "conduit/desktop/favorites_format.h"
#include "conduit/desktop/file_name.h"
#include "conduit/state/shortcut_stamps.h"
#include "platform/directory.h"
#include "platform/files.h"
#include "platform/path.h"
#include "platform/profile.h"
#include "platform/profile_folder.h"
#include "platform/wildcard.h"

namespace {

// A folder of the listing that cannot be opened under the name the listing gave is named in the
// HotSync log, so that a folder the conduit cannot see is not passed over without a word. On
// Windows the ANSI listing gives a name with characters outside the code page in another form
// ("Omega", "??"), under which nothing can be found; a permission does the same for a while.
// listed says whether the folder's listing was read whole (a refused folder exists and still
// cannot be listed); path is the folder's. True when it cannot be opened.
bool ReportIfUnopenable(const DirectoryEntry &folder, const std::string &path, bool listed,
                        FavoritesEntries entries) {
  if (listed && PathExists(path.c_str()))
    return false;
  if (entries == FavoritesEntries::kTold)
    AddHotSyncLogEntry(kActivityWarning, "Category not read (its folder cannot be opened): %s",
                       folder.name.c_str());
  return true;
}

// Names in the HotSync log a shortcut of the listing (in folderOnDisk: empty or the subfolder's
// name with a separator) that could not be read, for the reason read gives.
void ReportUnread(ProfileRead read, const DirectoryEntry &entry, const std::string &folderOnDisk,
                  FavoritesEntries entries) {
  if (entries != FavoritesEntries::kTold)
    return;
  AddHotSyncLogEntry(kActivityWarning, "Bookmark not read (%s): %s%s",
                     read == ProfileRead::kNotAFile ? "it is not a file"
                                                    : "its file cannot be opened",
                     folderOnDisk.c_str(), entry.name.c_str());
}

// Names in the HotSync log each folder of the listing of the direct subfolder folderOnDisk (its
// name as found, with a separator), once for the folder and all it holds: the conduit reads one
// level of subfolders only, and what lies deeper stays on the desktop.
void ReportDeeperFolders(const std::vector<DirectoryEntry> &listing,
                         const std::string &folderOnDisk) {
  for (const DirectoryEntry &entry : listing) {
    if (entry.isDirectory && entry.name != "." && entry.name != "..")
      AddHotSyncLogEntry(kActivityWarning,
                         "Folder not synchronized (it is inside another folder): %s%s",
                         folderOnDisk.c_str(), entry.name.c_str());
  }
}

// The decoded form of a name found on disk; throws std::bad_alloc when memory runs out.
std::string Decoded(const std::string &onDisk) {
  std::unique_ptr<char[]> decoded = DecodeFileName(onDisk.c_str());
  if (!decoded)
    throw std::bad_alloc();
  return decoded.get();
}

// The decoded form of an entry's earlier name (DirectoryEntry::earlierName), or empty.
std::string DecodedEarlierName(const DirectoryEntry &entry) {
  return entry.earlierName.empty() ? std::string() : Decoded(entry.earlierName);
}

// Notes in root the shortcut of entry (in favoritesPath + folderOnDisk, which is empty or ends in
// a separator) that cannot be opened, so that its bookmark is not taken for one deleted.
void NoteUnreadableShortcut(const DirectoryEntry &entry, const std::string &folderOnDisk,
                            FavoritesFolder &root) {
  std::string folderName;
  if (!folderOnDisk.empty())
    folderName = Decoded(folderOnDisk.substr(0, folderOnDisk.size() - 1));
  std::string earlierLinkName;
  if (!entry.earlierName.empty())
    earlierLinkName = Decoded(FileTitle(entry.earlierName.c_str()));
  root.unreadableShortcuts.push_back(
      {folderOnDisk.empty(), folderName, Decoded(FileTitle(entry.name.c_str())), earlierLinkName});
}

using FolderList = std::vector<std::unique_ptr<FavoritesFolder>>;

// The folder of folders named folderName, or nullptr.
FavoritesFolder *FindFolder(const FolderList &folders, const char *folderName) {
  for (const auto &folder : folders) {
    if (std::strcmp(folder->name(), folderName) == 0)
      return folder.get();
  }
  return nullptr;
}

// Appends a folder named folderName, with its Synchronize value, to folders; nullptr when
// memory runs out.
FavoritesFolder *AddFolder(FolderList &folders, const char *folderName, int32_t synchronize) {
  std::unique_ptr<FavoritesFolder> folder(new (std::nothrow) FavoritesFolder(folderName));
  if (!folder || folder->name() == nullptr)
    return nullptr;
  folder->synchronize = synchronize;
  folders.push_back(std::move(folder));
  return folders.back().get();
}

// Reads the Synchronize value of the direct subfolder folderOnDisk (its name as found) from its
// desktop.ini into synchronize; false, with the HotSync log entry, when the file is there and
// cannot be read: taken for one without the value, an excluded folder would take part, and a
// HotSync that empties the desktop or the handheld would take its bookmarks with it.
bool ReadFolderSettings(const std::string &settingsFile, const std::string &folderOnDisk,
                        int32_t &synchronize, FavoritesEntries entries) {
  ProfileRead read = TryReadProfileInt(kFolderSettingsSection, kSynchronizeKey, kSynchronizeDefault,
                                       settingsFile.c_str(), synchronize);
  if (read != ProfileRead::kUnreadable)
    return true;
  if (entries == FavoritesEntries::kTold)
    AddHotSyncLogEntry(kActivityWarning, "Category not read (its desktop.ini cannot be read): %s",
                       folderOnDisk.c_str());
  return false;
}

// The subfolders of root by decoded name, so that each listing finds its folder without a
// search.
class FavoritesIndex {
public:
  explicit FavoritesIndex(FavoritesFolder &root) : root_(root) {
    for (const auto &folder : root.subfolders)
      subfolders_.emplace(folder->name(), folder.get());
  }

  const FavoritesFolder &root() const { return root_; }

  // The subfolder of root named folderName, or nullptr.
  FavoritesFolder *findSubfolder(const char *folderName) const {
    auto found = subfolders_.find(folderName);
    return found == subfolders_.end() ? nullptr : found->second;
  }
  void noteSubfolder(FavoritesFolder &folder) { subfolders_.emplace(folder.name(), &folder); }

private:
  const FavoritesFolder &root_;
  std::unordered_map<std::string, FavoritesFolder *> subfolders_;
};

// The subfolder of current named folderName, made (with its Synchronize value) and appended
// when there is none; nullptr when memory runs out. Only the root's subfolders are indexed:
// GetFavorites reads no deeper.
FavoritesFolder *FindOrAddFolder(FavoritesFolder &current, const char *folderName,
                                 int32_t synchronize, FavoritesIndex &index) {
  bool indexed = &current == &index.root();
  FavoritesFolder *folder =
      indexed ? index.findSubfolder(folderName) : FindFolder(current.subfolders, folderName);
  if (folder != nullptr)
    return folder;
  folder = AddFolder(current.subfolders, folderName, synchronize);
  if (folder != nullptr && indexed)
    index.noteSubfolder(*folder);
  return folder;
}

// Called once the shortcuts of the direct subfolder folderOnDisk (its name as found) have been
// read: notes it, with its Synchronize value, among root's empty subfolders unless a folder of
// its decoded name is known already, with shortcuts or without; 0 or kFavoritesOutOfMemory.
int NoteEmptyFolder(const std::string &folderOnDisk, FavoritesFolder &root, int32_t synchronize) {
  std::unique_ptr<char[]> folderName = DecodeFileName(folderOnDisk.c_str());
  if (!folderName)
    return kFavoritesOutOfMemory;
  if (FindFolder(root.subfolders, folderName.get()) ||
      FindFolder(root.emptySubfolders, folderName.get()))
    return 0;
  return AddFolder(root.emptySubfolders, folderName.get(), synchronize) ? 0 : kFavoritesOutOfMemory;
}

// Gives the direct subfolder of root named folderName, with shortcuts or without, the earlier
// name of its folder on disk.
void NoteEarlierName(FavoritesFolder &root, const FavoritesIndex &index,
                     const std::string &folderName, const std::string &earlierName) {
  FavoritesFolder *folder = index.findSubfolder(folderName.c_str());
  if (folder == nullptr)
    folder = FindFolder(root.emptySubfolders, folderName.c_str());
  if (folder != nullptr)
    folder->earlierName = earlierName;
}

bool HoldsSameTexts(const FavoritesLink &a, const FavoritesLink &b) {
  return std::strcmp(a.name(), b.name()) == 0 && std::strcmp(a.url(), b.url()) == 0;
}

// Appends a link (linkName, url) to folder; false when memory runs out. known, when given, is a
// bookmark of the snapshot of that name and URL, whose texts the link then shares.
bool AppendLink(FavoritesFolder &folder, const char *linkName, const char *url,
                const Bookmark *known = nullptr) {
  std::unique_ptr<FavoritesLink> link;
  if (known != nullptr)
    link.reset(new (std::nothrow) FavoritesLink(*known));
  else
    link.reset(new (std::nothrow) FavoritesLink(linkName, url));
  if (!link || link->name() == nullptr || link->url() == nullptr)
    return false;
  folder.links.push_back(std::move(link));
  return true;
}

// Appends a link (linkName, url) to folder unless it has one of that name and URL; false when
// memory runs out. Files whose names decode alike but hold other URLs are other bookmarks,
// which the writers keep apart that way.
bool AddLinkOnce(FavoritesFolder &folder, const char *linkName, const char *url) {
  for (const auto &link : folder.links) {
    if (std::strcmp(link->name(), linkName) == 0 && std::strcmp(link->url(), url) == 0)
      return true;
  }
  return AppendLink(folder, linkName, url);
}

// Drops each link of folder, from place `from` on, that has the name and URL of a link before
// it, as AddLinkOnce would not have added it: the one met first keeps its place. No two links
// before `from` have the same name and URL. One sort of the folder's places finds the twins,
// rather than a table with an entry for every link of the tree, which would be the largest
// thing GetFavorites holds besides the tree.
void DropRepeatedLinks(FavoritesFolder &folder, size_t from) {
  std::vector<std::unique_ptr<FavoritesLink>> &links = folder.links;
  if (from >= links.size() || links.size() < 2)
    return;
  std::vector<uint32_t> places(links.size());
  for (size_t i = 0; i < places.size(); ++i)
    places[i] = static_cast<uint32_t>(i);
  std::sort(places.begin(), places.end(), [&](uint32_t a, uint32_t b) {
    if (int order = std::strcmp(links[a]->name(), links[b]->name()); order != 0)
      return order < 0;
    if (int order = std::strcmp(links[a]->url(), links[b]->url()); order != 0)
      return order < 0;
    return a < b;
  });
  std::vector<bool> repeated(links.size(), false);
  for (size_t i = 1; i < places.size(); ++i) {
    if (HoldsSameTexts(*links[places[i - 1]], *links[places[i]]))
      repeated[places[i]] = true;
  }
  size_t kept = 0;
  for (size_t i = 0; i < links.size(); ++i) {
    if (!repeated[i])
      links[kept++] = std::move(links[i]);
  }
  links.resize(kept);
}

// Adds the shortcut at relativePath (undecoded: its title, or the subfolder's name, a separator
// and its file name) to root, as InsertFavorite does.
int InsertFavoriteOrThrow(const char *relativePath, const char *title, const char *url,
                          FavoritesFolder &root, const char *favoritesPath, FavoritesIndex &index) {
  FavoritesFolder *current = &root;
  std::string pathOnDisk = favoritesPath;
  const char *part = relativePath;
  for (const char *end; (end = std::strchr(part, kPathSeparator)) != nullptr; part = end + 1) {
    std::string partOnDisk(part, end);
    std::unique_ptr<char[]> folderName = DecodeFileName(partOnDisk.c_str());
    if (!folderName)
      return kFavoritesOutOfMemory;
    pathOnDisk += partOnDisk + kPathSeparator;
    const int32_t synchronize =
        ReadProfileInt(kFolderSettingsSection, kSynchronizeKey, kSynchronizeDefault,
                       (pathOnDisk + kFolderSettingsFile).c_str());
    current = FindOrAddFolder(*current, folderName.get(), synchronize, index);
    if (current == nullptr)
      return kFavoritesOutOfMemory;
  }
  std::unique_ptr<char[]> linkName = DecodeFileName(title);
  if (!linkName || !AddLinkOnce(*current, linkName.get(), url))
    return kFavoritesOutOfMemory;
  return 0;
}

// Whether bookmark is named linkName and has a URL of the hash urlHash.
bool IsSnapshotBookmark(const Bookmark &bookmark, const char *linkName, uint64_t urlHash) {
  return TextsEqual(bookmark.name(), linkName) && bookmark.url() != nullptr &&
         HashBytes(bookmark.url()) == urlHash;
}

// A bookmark of category named linkName whose URL has the hash urlHash, or nullptr; next is the
// place after the last one found. A snapshot keeps each category's bookmarks sorted by name
// without regard to ASCII case, where a search finds them; one that is not in that order finds
// nothing, and the shortcut is read. A listing comes in much the same order, so the place
// after the last one found is looked at first: two bookmarks of one name and URL hash have one
// URL, so either gives what the search would.
const Bookmark *FindSnapshotBookmark(const Category &category, const char *linkName,
                                     uint64_t urlHash, size_t &next) {
  const auto &bookmarks = category.bookmarks;
  if (next < bookmarks.size() && IsSnapshotBookmark(*bookmarks[next], linkName, urlHash))
    return bookmarks[next++].get();
  auto at = std::lower_bound(bookmarks.begin(), bookmarks.end(), linkName,
                             [](const std::unique_ptr<Bookmark> &bookmark, const char *name) {
                               return CompareIgnoringAsciiCase(bookmark->name(), name) < 0;
                             });
  for (; at != bookmarks.end() && CompareIgnoringAsciiCase((*at)->name(), linkName) == 0; ++at) {
    if (IsSnapshotBookmark(**at, linkName, urlHash)) {
      next = static_cast<size_t>(at - bookmarks.begin()) + 1;
      return at->get();
    }
  }
  return nullptr;
}

// How ReadShortcuts takes the URLs of one listing: from the snapshot's category of the folder
// where the stamps know a shortcut, else from its file.
class ShortcutSource {
public:
  // known's stamps and snapshot, the category being that of folderName (decoded; "unfiled" for
  // the Favorites folder itself); since: FileStampNow before the listing.
  ShortcutSource(const std::string &folderPath, const KnownShortcuts &known,
                 const char *categoryName, int64_t since)
      : files_(folderPath), stamps_(known.stamps), since_(since) {
    if (known.snapshot != nullptr && categoryName != nullptr)
      category_ = known.snapshot->categoryNamed(categoryName);
  }

  // Sets url to the URL of the shortcut entry (in folderOnDisk, empty or ending in a separator),
  // as ProfileFolder::readText does, or to the snapshot's of the same, linkName being its
  // decoded title, and then snapshotBookmark to the snapshot's bookmark of that name and URL,
  // if any. What the file was read for is noted.
  ProfileRead readUrl(const DirectoryEntry &entry, const std::string &folderOnDisk,
                      const char *linkName, std::string &url) {
    uint64_t knownHash = 0;
    bool known = false;
    snapshotBookmark_ = nullptr;
    if (stamps_ != nullptr) {
      relativePath_.assign(folderOnDisk).append(entry.name);
      known = stamps_->find(relativePath_, entry.stamp, knownHash);
      snapshotBookmark_ = known && category_ != nullptr && linkName != nullptr
                              ? FindSnapshotBookmark(*category_, linkName, knownHash, next_)
                              : nullptr;
      if (snapshotBookmark_ != nullptr) {
        url.assign(snapshotBookmark_->url());
        return ProfileRead::kRead;
      }
    }
    ProfileRead read =
        files_.readText(kShortcutSection, kShortcutUrlKey, kNoShortcutUrl, entry.name, url);
    if (read != ProfileRead::kRead || url == kNoShortcutUrl)
      return read;
    const uint64_t urlHash = HashBytes(url);
    if (stamps_ != nullptr && (!known || urlHash != knownHash))
      stamps_->note(relativePath_, entry.stamp, urlHash, since_);
    // A shortcut read that holds what the snapshot's bookmark of its name holds shares its
    // texts all the same, as after a copy of the folder, whose every stamp is new.
    if (category_ != nullptr && linkName != nullptr) {
      const Bookmark *same = FindSnapshotBookmark(*category_, linkName, urlHash, next_);
      if (same != nullptr && TextsEqual(same->url(), url.c_str()))
        snapshotBookmark_ = same;
    }
    return read;
  }

  // The snapshot's bookmark whose name and URL the last readUrl gave, or nullptr.
  const Bookmark *snapshotBookmark() const { return snapshotBookmark_; }

private:
  ProfileFolder files_;
  ShortcutStamps *stamps_;
  const Category *category_ = nullptr;
  const Bookmark *snapshotBookmark_ = nullptr;
  size_t next_ = 0; // in category_'s bookmarks, after the last one found
  int64_t since_;
  std::string relativePath_;
};

// Reads the shortcuts of one listing of favoritesPath + folderOnDisk (empty, or a direct
// subfolder's name as found and a separator), its entries of the shortcut pattern, into root:
// into root itself, or into the subfolder of the folder's decoded name, found or made when the
// listing's first shortcut with a URL is met, so that it stands where InsertFavorite would put
// it. A shortcut without a URL is skipped,
// named in the HotSync log unless its folder is excluded, and so is something of a shortcut's
// name that is no file (a FIFO, a device); one that the listing showed but that cannot be opened
// or read now, whatever the reason, is noted among root's unreadable shortcuts, never taken for
// one deleted. The URLs come from known where it knows them (since: FileStampNow before the
// listing). 0 or kFavoritesOutOfMemory.
int ReadShortcuts(const std::vector<DirectoryEntry> &listing, const std::string &folderOnDisk,
                  int32_t synchronize, FavoritesFolder &root, const char *favoritesPath,
                  FavoritesIndex &index, FavoritesEntries entries, const KnownShortcuts &known,
                  int64_t since) {
  std::string folderName =
      folderOnDisk.empty() ? kUnfiledCategory
                           : Decoded(folderOnDisk.substr(0, folderOnDisk.size() - 1));
  ShortcutSource source(favoritesPath + folderOnDisk, known, folderName.c_str(), since);
  FavoritesFolder *folder = folderOnDisk.empty() ? &root : nullptr;
  size_t firstAdded = folder != nullptr ? folder->links.size() : 0;
  // The whole URL, however long: a cut one would come back as another bookmark.
  std::string url;
  for (const DirectoryEntry &entry : listing) {
    if (!MatchesWildcard(kShortcutPattern, entry.name))
      continue;
    std::unique_ptr<char[]> linkName = DecodeFileName(FileTitle(entry.name.c_str()).c_str());
    if (!linkName)
      return kFavoritesOutOfMemory;
    ProfileRead read = source.readUrl(entry, folderOnDisk, linkName.get(), url);
    if (read != ProfileRead::kRead) {
      ReportUnread(read, entry, folderOnDisk, entries);
      if (read == ProfileRead::kUnreadable)
        NoteUnreadableShortcut(entry, folderOnDisk, root);
      continue;
    }
    if (url == kNoShortcutUrl) {
      if (entries == FavoritesEntries::kTold && synchronize != 0)
        AddHotSyncLogEntry(kActivityWarning,
                           "Bookmark not synchronized (its shortcut has no URL): %s%s",
                           folderOnDisk.c_str(), entry.name.c_str());
      continue;
    }
    if (folder == nullptr) {
      folder = FindOrAddFolder(root, folderName.c_str(), synchronize, index);
      if (folder == nullptr)
        return kFavoritesOutOfMemory;
      firstAdded = folder->links.size();
    }
    if (!AppendLink(*folder, linkName.get(), url.c_str(), source.snapshotBookmark()))
      return kFavoritesOutOfMemory;
  }
  if (folder != nullptr)
    DropRepeatedLinks(*folder, firstAdded);
  return 0;
}

int GetFavoritesOrThrow(FavoritesFolder &root, const char *favoritesPath, FavoritesEntries entries,
                        const KnownShortcuts &known) {
  std::string favorites = favoritesPath;
  FavoritesIndex index(root);
  // Before any listing: a shortcut written after it has a time later than this.
  const int64_t since = FileStampNow();
  const ListingStamps stamps =
      known.stamps != nullptr ? ListingStamps::kGiven : ListingStamps::kNone;
  // A Favorites folder that cannot be listed is not one that holds nothing: every bookmark the
  // last HotSync knew would be taken for one deleted on the desktop. Each folder is listed once,
  // for its shortcuts and its folders alike.
  bool listed = false;
  std::vector<DirectoryEntry> folders = FindFiles(favorites + "*.*", &listed, stamps);
  if (!listed)
    return kFavoritesNotListed;
  if (int result = ReadShortcuts(folders, "", kSynchronizeDefault, root, favoritesPath, index,
                                 entries, known, since);
      result != 0)
    return result;
  // The subfolders are listed ahead of their turn while the shortcuts of those before are read.
  std::vector<const DirectoryEntry *> subfolders;
  std::vector<std::string> patterns;
  for (const DirectoryEntry &folder : folders) {
    if (!folder.isDirectory || folder.name == "." || folder.name == "..")
      continue;
    subfolders.push_back(&folder);
    patterns.push_back(favorites + folder.name + kPathSeparator + "*.*");
  }
  FolderListings listings(std::move(patterns), stamps);
  for (size_t turn = 0; turn < subfolders.size(); ++turn) {
    const DirectoryEntry &folder = *subfolders[turn];
    std::string folderOnDisk = folder.name + kPathSeparator;
    int32_t synchronize = kSynchronizeDefault;
    if (folder.isLink) {
      // A linked folder may lie outside the Favorites folder, or be the Favorites folder itself:
      // nothing is written or deleted through it. It is read as an excluded folder, which no
      // HotSync changes on either side.
      if (entries == FavoritesEntries::kTold)
        AddHotSyncLogEntry(kActivityWarning, "Category not synchronized (its folder is a link): %s",
                           folder.name.c_str());
      synchronize = 0;
    } else if (!ReadFolderSettings(favorites + folderOnDisk + kFolderSettingsFile, folder.name,
                                   synchronize, entries)) {
      root.unreadableFolders.push_back({Decoded(folder.name), DecodedEarlierName(folder)});
      continue;
    }
    std::vector<DirectoryEntry> listing = listings.take(turn, &listed);
    // Nothing of it is read, not even that it is empty: it is kept as the last HotSync left it.
    if (ReportIfUnopenable(folder, favorites + folder.name, listed, entries)) {
      root.unreadableFolders.push_back({Decoded(folder.name), DecodedEarlierName(folder)});
      continue;
    }
    if (int result = ReadShortcuts(listing, folderOnDisk, synchronize, root, favoritesPath, index,
                                   entries, known, since);
        result != 0)
      return result;
    // What an excluded folder holds stays on the desktop by the user's choice, unsaid.
    if (entries == FavoritesEntries::kTold && synchronize != 0)
      ReportDeeperFolders(listing, folderOnDisk);
    if (int result = NoteEmptyFolder(folder.name, root, synchronize); result != 0)
      return result;
    if (!folder.earlierName.empty())
      NoteEarlierName(root, index, Decoded(folder.name), DecodedEarlierName(folder));
  }
  // A folder met empty whose name another folder, met later, has with shortcuts is that one.
  std::erase_if(root.emptySubfolders, [&](const std::unique_ptr<FavoritesFolder> &empty) {
    return index.findSubfolder(empty->name()) != nullptr;
  });
  return 0;
}

} // namespace

int GetFavorites(FavoritesFolder &root, const char *favoritesPath, FavoritesEntries entries,
                 KnownShortcuts known) {
  try {
    return GetFavoritesOrThrow(root, favoritesPath, entries, known);
  } catch (const std::bad_alloc &) {
    return kFavoritesOutOfMemory;
  }
}

int InsertFavorite(const char *relativePath, const char *title, const char *url,
                   FavoritesFolder &root, const char *favoritesPath) {
  try {
    FavoritesIndex index(root);
    return InsertFavoriteOrThrow(relativePath, title, url, root, favoritesPath, index);
  } catch (const std::bad_alloc &) {
    return kFavoritesOutOfMemory;
  }
}
