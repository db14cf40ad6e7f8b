// DeleteFavorites: the shortcuts of the Favorites folder and of its direct subfolders thrown
// away before the handheld's bookmarks are written anew, but those that the writes would make
// again byte for byte, which stay in place; the folders excluded from synchronisation kept as
// they are.
#include "conduit/desktop/desktop_clear.h"

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "api/hotsync_log.h"
#include "conduit/base/conduit_log.h"
#include "conduit/desktop/carry_failure.h"
#include "conduit/desktop/favorites_format.h"
#include "conduit/desktop/file_name.h"
#include "conduit/desktop/shortcut_files.h"
#include "conduit/state/text.h"
#include "platform/directory.h"
#include "platform/files.h"
#include "platform/fold_case.h"
#include "platform/path.h"
#include "platform/profile.h"

namespace {

// The bookmarks whose shortcuts the last DeleteFavorites left in place.
std::unordered_set<const Bookmark *> leftInPlace;

bool IsSubfolder(const DirectoryEntry &entry) {
  return entry.isDirectory && entry.name != "." && entry.name != "..";
}

// The path of the Favorites folder's entry.
std::string PathInFavorites(const DirectoryEntry &entry) {
  return FavoritesPath + entry.name;
}

// Whether the folder's desktop.ini excludes it from synchronisation (a folder of the Favorites
// folder's own listing). One that is there and cannot be read now may say so: the folder is left
// alone as an excluded one, and unreadable, when given, is set. A folder that is a link, which
// may lie outside the Favorites folder or be that folder itself, is left alone as excluded too.
bool IsExcluded(const DirectoryEntry &folder, bool *unreadable = nullptr) {
  if (unreadable != nullptr)
    *unreadable = false;
  if (folder.isLink)
    return true;
  std::string settings = PathInFavorites(folder) + kPathSeparator + kFolderSettingsFile;
  int32_t synchronize = kSynchronizeDefault;
  ProfileRead read = TryReadProfileInt(kFolderSettingsSection, kSynchronizeKey, kSynchronizeDefault,
                                       settings.c_str(), synchronize);
  if (unreadable != nullptr)
    *unreadable = read == ProfileRead::kUnreadable;
  return read == ProfileRead::kUnreadable || synchronize == 0;
}

// Whether the folder at path holds nothing: it is removed then, and only then is its removal
// logged.
bool IsEmptyFolder(const std::string &path) {
  bool listed = false;
  std::vector<DirectoryEntry> entries = FindFiles(path + kPathSeparator + "*.*", &listed);
  if (!listed)
    return false;
  for (const DirectoryEntry &entry : entries)
    if (entry.name != "." && entry.name != "..")
      return false;
  return true;
}

std::string DecodedName(const std::string &name) {
  std::unique_ptr<char[]> decoded = DecodeFileName(name.c_str());
  return decoded ? decoded.get() : "";
}

// Whether tree holds a bookmark of categoryName that the shortcut at path stands for: the run
// writes it there, and finds it written.
bool TreeHolds(const BookmarkTree &tree, const std::string &categoryName, const std::string &path) {
  std::string name = BookmarkNameOf(path);
  std::string url =
      ReadProfileText(kShortcutSection, kShortcutUrlKey, kNoShortcutUrl, path.c_str());
  if (url == kNoShortcutUrl) // no bookmark
    return true;
  for (const auto &category : tree.categories) {
    if (!TextsEqual(category->name(), categoryName.c_str()))
      continue;
    for (const auto &bookmark : category->bookmarks)
      if (TextsEqual(bookmark->name(), name.c_str()) && TextsEqual(bookmark->url(), url.c_str()))
        return true;
  }
  return false;
}

// A shortcut that the writes of a category's bookmarks make in its folder.
struct PlannedShortcut {
  std::string fileName;
  const Bookmark *bookmark;
  std::string bytes;
};

// What CreateRecordOnPC, called for each bookmark of a category in turn, writes into the folder
// once it holds no shortcut: the shortcuts by their folded file names, which are also every name
// the writes look at. Empty when nothing is planned, and the folder is cleared whole.
using FolderPlan = std::unordered_map<std::string, PlannedShortcut>;

// Whether MakeChanges writes the bookmark of this status to the desktop: new on the handheld.
bool IsWrittenToDesktop(uint16_t status) {
  return (status & NewOnPalm) && !(status & NewOnPC);
}

// Whether url is written and read back as it stands: no line break, which fails the write, and
// no blank or quote at either end, which the read drops.
bool IsPlainUrl(const char *url) {
  if (url == nullptr || *url == '\0' || std::strpbrk(url, "\r\n") != nullptr)
    return false;
  auto isPlain = [](char c) {
    return static_cast<unsigned char>(c) > ' ' && c != '"' && c != '\'';
  };
  return isPlain(url[0]) && isPlain(url[std::strlen(url) - 1]);
}

// Whether a name in folder can be planned: one that fits a file name, of ASCII letters only, as
// the Windows file system compares others by rules of its own that folding a to z does not
// follow, and on Windows within a path. Natively too a name of other letters is not planned: a
// run leaves in place, and names in the log, the same shortcuts on both builds.
bool IsPlannableName(const std::string &folder, const std::string &name) {
  constexpr size_t kMaxFileName = 255;
  for (char c : name)
    if (static_cast<unsigned char>(c) >= 0x80)
      return false;
#if defined(_WIN32)
  if (folder.size() + name.size() >= kMaxPath)
    return false;
#else
  (void)folder;
#endif
  return name.size() <= kMaxFileName;
}

// Adds to plan the file that CreateRecordOnPC chooses in folder for bookmark: the first variant
// of its file name that no earlier write took, or none when an earlier bookmark of its name and
// URL took it. False when the choice could go otherwise (names that differ in letter case only,
// every variant taken).
bool PlanWrite(const Bookmark &bookmark, const std::string &folder, FolderPlan &plan) {
  const char *name = bookmark.name();
  for (unsigned variant = 0, count = FileNameVariantCount(name); variant < count; ++variant) {
    std::unique_ptr<char[]> file = EncodeFileNameVariant(name, variant);
    if (!file)
      return false;
    std::string fileName = std::string(file.get()) + kShortcutExtension;
    if (!IsPlannableName(folder, fileName))
      return false;
    auto [place, isFree] = plan.try_emplace(FoldedCase(fileName), PlannedShortcut{});
    if (isFree) {
      place->second = {fileName, &bookmark, NewShortcutBytes(bookmark.url())};
      return true;
    }
    const PlannedShortcut &taken = place->second;
    if (taken.fileName != fileName)
      return false;
    if (TextsEqual(taken.bookmark->url(), bookmark.url())) // same file name: same name
      return true;
  }
  return false;
}

// The plan of the category's writes into folder (ending in a separator); empty when any of them
// could go otherwise than planned.
FolderPlan PlanWrites(const Category &category, const std::string &folder) {
  FolderPlan plan;
  for (const auto &bookmark : category.bookmarks) {
    if (!IsWrittenToDesktop(bookmark->status) || bookmark->name() == nullptr ||
        !IsPlainUrl(bookmark->url()) || !PlanWrite(*bookmark, folder, plan))
      return {};
  }
  return plan;
}

// The plan for the Favorites folder itself, which the one category "unfiled" writes to when the
// handheld and the (empty) desktop side both hold it.
FolderPlan PlanUnfiled(const BookmarkTree &tree) {
  const Category *unfiled = nullptr;
  for (const auto &category : tree.categories) {
    if (!TextsEqual(category->name(), kUnfiledCategory))
      continue;
    if (unfiled != nullptr)
      return {};
    unfiled = category.get();
  }
  if (unfiled == nullptr || (unfiled->status & NotSynchronized) || !(unfiled->status & NewOnPalm) ||
      !(unfiled->status & NewOnPC))
    return {};
  return PlanWrites(*unfiled, FavoritesPath);
}

// The categories that CreateCategoryOnPC makes folders for, by the folded names of those folders.
class FolderOwners {
public:
  // False when memory runs out.
  bool add(const Category &category) {
    std::unique_ptr<char[]> folder = EncodeFolderName(category.name());
    if (!folder)
      return false;
    owners_[FoldedCase(folder.get())].push_back({folder.get(), &category});
    return true;
  }

  // The one category whose folder is exactly folderName and that MakeChanges makes there, with
  // no other category whose folder differs from it in letter case only; null when there is none.
  const Category *ownerOf(const std::string &folderName) const {
    auto found = owners_.find(FoldedCase(folderName));
    if (found == owners_.end() || found->second.size() != 1)
      return nullptr;
    const Owner &owner = found->second.front();
    uint16_t status = owner.category->status;
    if (owner.folderName != folderName || (status & NotSynchronized) || !(status & NewOnPalm) ||
        (status & NewOnPC))
      return nullptr;
    return owner.category;
  }

private:
  struct Owner {
    std::string folderName;
    const Category *category;
  };
  std::unordered_map<std::string, std::vector<Owner>> owners_;
};

// How many of the Favorites folder's subfolders share a folded name, and a decoded one.
struct FolderNameCounts {
  std::map<std::string, int> folded;
  std::map<std::string, int> decoded;
};

// The plan for the subfolder entry, written to by its category only when CreateCategoryOnPC finds
// it under its own name: made anew by that name when it is removed, and no other folder taken
// for the same category in its place.
FolderPlan PlanSubfolder(const DirectoryEntry &entry, const FolderOwners &owners,
                         const FolderNameCounts &counts) {
  const Category *category = owners.ownerOf(entry.name);
  if (category == nullptr || !IsPlannableName(FavoritesPath, entry.name) ||
      counts.folded.at(FoldedCase(entry.name)) != 1 ||
      counts.decoded.at(DecodedName(entry.name)) != 1)
    return {};
  return PlanWrites(*category, PathInFavorites(entry) + kPathSeparator);
}

// Deletes the shortcut entry of folder (ending in a separator), the category categoryName's, its
// ConduitLog entry written first as DeleteRecordOnPC writes its own, so that the log names every
// bookmark the clearing takes away; false when it stays. A folder whose name ends in ".url" is no
// shortcut and stays.
bool DeleteShortcut(const std::string &folder, const DirectoryEntry &entry,
                    const std::string &categoryName) {
  if (entry.isDirectory)
    return false;
  ConduitLog.write("DeleteRecordOnPC\n%s\n%s\n", categoryName.c_str(),
                   BookmarkNameOf(folder + entry.name).c_str());
  return DeleteFilePath((folder + entry.name).c_str());
}

// Deletes the shortcuts of folder (ending in a separator), the category categoryName, but those
// that plan holds under their file names with their bytes, which stay for their bookmarks; names
// in the HotSync log each one that stays and that tree does not hold. When a shortcut that
// cannot be deleted stays where the planned writes look, they could go otherwise: the folder is
// cleared whole then. True when every shortcut went.
bool ClearFolder(const BookmarkTree &tree, const std::string &folder,
                 const std::string &categoryName, const FolderPlan &plan) {
  enum class Outcome { Deleted, Kept, Left };
  bool listed = false;
  std::vector<DirectoryEntry> entries = FindFiles(folder + kShortcutPattern, &listed);
  // Its shortcuts stay, and the next HotSync carries them to the handheld: said, not silent.
  if (!listed) {
    AddHotSyncLogEntry(kActivityWarning, "Category not cleared (its folder cannot be listed): %s",
                       categoryName.c_str());
    return false;
  }
  std::vector<Outcome> outcomes(entries.size(), Outcome::Deleted);
  std::vector<const Bookmark *> kept(entries.size(), nullptr);
  bool leftInTheWay = false;
  for (size_t i = 0; i < entries.size(); ++i) {
    auto planned = plan.find(FoldedCase(entries[i].name));
    bool isPlanned = planned != plan.end();
    if (isPlanned && planned->second.fileName == entries[i].name && !entries[i].isDirectory &&
        FileHoldsExactly((folder + entries[i].name).c_str(), planned->second.bytes)) {
      outcomes[i] = Outcome::Kept;
      kept[i] = planned->second.bookmark;
      continue;
    }
    if (DeleteShortcut(folder, entries[i], categoryName))
      continue;
    outcomes[i] = Outcome::Left;
    leftInTheWay |= isPlanned;
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    if (outcomes[i] != Outcome::Kept)
      continue;
    if (!leftInTheWay) {
      leftInPlace.insert(kept[i]);
      continue;
    }
    if (!DeleteShortcut(folder, entries[i], categoryName))
      outcomes[i] = Outcome::Left;
  }
  bool cleared = true;
  for (size_t i = 0; i < entries.size(); ++i) {
    cleared &= outcomes[i] == Outcome::Deleted;
    const std::string path = folder + entries[i].name;
    if (outcomes[i] != Outcome::Left || TreeHolds(tree, categoryName, path))
      continue;
    const char *reason =
        FavoritesFolderIsWritable() ? DeleteFailureReason(path) : kFavoritesNotWritable;
    ReportNotCarried(kNotDeleted, reason, categoryName.c_str(), BookmarkNameOf(path).c_str());
  }
  return cleared;
}

} // namespace

void NoteExcludedFolders(FavoritesFolder &root) {
  for (const DirectoryEntry &entry : FindFiles(FavoritesPath + "*.*")) {
    bool unreadable = false;
    if (!IsSubfolder(entry) || !IsExcluded(entry, &unreadable))
      continue;
    if (entry.isLink)
      AddHotSyncLogEntry(kActivityWarning, "Category not synchronized (its folder is a link): %s",
                         entry.name.c_str());
    if (unreadable)
      AddHotSyncLogEntry(kActivityWarning,
                         "Category not cleared (its desktop.ini cannot be read): %s",
                         entry.name.c_str());
    std::string name = DecodedName(entry.name);
    if (name == kUnfiledCategory)
      continue;
    auto folder = std::make_unique<FavoritesFolder>(name.c_str());
    folder->synchronize = 0;
    root.subfolders.push_back(std::move(folder));
  }
}

void DeleteFavorites(const BookmarkTree &tree) {
  leftInPlace.clear();
  ClearFolder(tree, FavoritesPath, kUnfiledCategory, PlanUnfiled(tree));

  FolderOwners owners;
  bool planned = true;
  for (const auto &category : tree.categories) {
    if (!TextsEqual(category->name(), kUnfiledCategory) && category->name() != nullptr)
      planned = planned && owners.add(*category);
  }
  std::vector<DirectoryEntry> subfolders;
  FolderNameCounts counts;
  for (DirectoryEntry &entry : FindFiles(FavoritesPath + "*.*")) {
    if (!IsSubfolder(entry))
      continue;
    ++counts.folded[FoldedCase(entry.name)];
    ++counts.decoded[DecodedName(entry.name)];
    subfolders.push_back(std::move(entry));
  }
  for (const DirectoryEntry &entry : subfolders) {
    if (IsExcluded(entry))
      continue;
    FolderPlan plan = planned ? PlanSubfolder(entry, owners, counts) : FolderPlan{};
    std::string categoryName = DecodedName(entry.name);
    // A folder that still holds anything stays.
    const std::string path = PathInFavorites(entry);
    if (!ClearFolder(tree, path + kPathSeparator, categoryName, plan) || !IsEmptyFolder(path))
      continue;
    ConduitLog.write("DeleteCategoryOnPC\n%s\n", categoryName.c_str());
    RemoveEmptyDirectory(path.c_str());
  }
}

bool IsLeftInPlace(const Bookmark &bookmark) {
  return leftInPlace.erase(&bookmark) != 0;
}

LeftInPlaceScope::LeftInPlaceScope() {
  leftInPlace.clear();
}

LeftInPlaceScope::~LeftInPlaceScope() {
  leftInPlace.clear();
}
