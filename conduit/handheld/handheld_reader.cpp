// Reading the handheld into the sync state: header check and write-back, the reset when the
// category list is another one, and the merge of every listed category and bookmark.
#include "conduit/handheld/handheld_reader.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "api/hotsync_log.h"
#include "conduit/base/conduit_log.h"
#include "conduit/desktop/desktop_changes.h"
#include "conduit/desktop/desktop_reconcile.h"
#include "conduit/desktop/favorites_reader.h"
#include "conduit/handheld/conflicts.h"
#include "conduit/handheld/palm_database.h"
#include "conduit/state/snapshot.h"
#include "platform/fold_case.h"

namespace {

// The two record buffers of one pass, taken once and reused for every record.
struct RecordBuffers {
  std::unique_ptr<uint8_t[]> list{new (std::nothrow) uint8_t[kRecordBufferSize]};
  std::unique_ptr<uint8_t[]> record{new (std::nothrow) uint8_t[kRecordBufferSize]};

  bool taken() const { return list && record; }
};

// A read descriptor for buffer, with its capacity set.
RecordDescriptor ReadDescriptor(uint8_t handle, uint8_t *buffer, uint16_t capacity) {
  RecordDescriptor record = {};
  record.dbHandle = handle;
  record.buffer = buffer;
  record.recordSize = capacity;
  record.bufferSize = capacity;
  return record;
}

// Adds the entry of a failed handheld read and hands its result on.
int32_t ReportReadFailure(int32_t result) {
  HotSyncLogAdd("", kActivityReadFailed, 0);
  return result;
}

int32_t ReportOpenFailure(int32_t result) {
  AddHotSyncLogEntry(kActivityText, "Open DB failed");
  return result;
}

// Refuses a header of a version the conduit cannot read; 0 for the current one.
int32_t CheckHeaderVersion(const HeaderRecord &header) {
  if (header.version == kHeaderVersionCurrent)
    return 0;
  if (header.version == kHeaderVersionBefore20)
    AddHotSyncLogEntry(kActivityWarning,
                       "Trying to synchronize a version of Web Tray prior to 2.0");
  else
    AddHotSyncLogEntry(kActivityWarning, "Unknown database version. Possibly corrupt.");
  return kConduitFailure;
}

// Writes the header back to the record it was read from, resetWord cleared. The descriptor
// is the one the read filled in, so the record keeps its id and what else the read returned.
int32_t WriteHeaderBack(const HeaderRecord &header, RecordDescriptor &record) {
  std::vector<uint8_t> block = EncodeHeaderForWriteBack(header);
  record.attributes = kRecordAttrDirty;
  record.recordSize = static_cast<uint32_t>(block.size());
  record.buffer = block.data();
  int32_t result = SyncWriteRecord(&record);
  if (result != 0)
    HotSyncLogAdd("", kActivityWriteFailed, 0);
  return result;
}

// Throws the sync state away and rebuilds it from the Favorites folder alone, as for a first
// HotSync with this handheld. False when memory ran out while reading the Favorites folder. The
// run read the folder before, and told the HotSync log what it could not read or carry then.
bool ResetSyncState(const SyncProperties &properties, std::unique_ptr<BookmarkTree> &tree) {
  FavoritesFolder root(nullptr);
  DeleteSnapshotFiles(properties.pathName);
  tree = std::make_unique<BookmarkTree>(nullptr);
  if (GetFavorites(root, FavoritesPath.c_str(), FavoritesEntries::kUntold) == kFavoritesOutOfMemory)
    return false;
  SyncWithBrowser(*tree, root);
  return true;
}

bool Equal(const char *a, const char *b) {
  return a != nullptr && std::strcmp(a, b) == 0;
}

// Texts that are equal byte for byte, as most are, are told so without folding their letters.
bool EqualIgnoringCase(const char *a, const std::string &b) {
  const char *text = a ? a : "";
  return std::strcmp(text, b.c_str()) == 0 || CompareIgnoringAsciiCase(text, b.c_str()) == 0;
}

// The category's name as the handheld's list holds it: an empty one is written in its place.
const char *ListedName(const Category &category) {
  const char *name = category.name();
  return name != nullptr && name[0] == '\0' ? kEmptyDisplayName : name;
}

// The database names of the handheld's list.
using ListedDatabases = std::unordered_set<std::string>;

// Whether the category is one of the last HotSync whose database the handheld's list no longer
// names.
bool IsUnlistedNow(const Category &category, const ListedDatabases &listed) {
  return (category.status & MissingOnPalm) && !(category.status & SeenOnPalm) &&
         category.dbName() != nullptr && !listed.count(category.dbName());
}

// The first category whose handheld database is dbName, or that is new on the desktop under
// displayName, or that the last HotSync knew under displayName in a database the list no longer
// names: the same category in a database made anew (by a run that was stopped after it made it
// again on the handheld).
Category *FindCategory(BookmarkTree &tree, const CategoryPair &pair,
                       const ListedDatabases &listed) {
  for (auto &category : tree.categories) {
    if (Equal(category->dbName(), pair.dbName.c_str()))
      return category.get();
    if (Equal(ListedName(*category), pair.displayName.c_str()) &&
        ((category->status & NewOnPC) || IsUnlistedNow(*category, listed)))
      return category.get();
  }
  return nullptr;
}

// Marks the listed category in the tree, adding it when the tree lacks it. Sets renamed when
// its name changed on the handheld: the folder is renamed once every database has been read.
Category &MergeCategory(BookmarkTree &tree, const CategoryPair &pair, const ListedDatabases &listed,
                        bool &renamed) {
  renamed = false;
  Category *category = FindCategory(tree, pair, listed);
  if (category == nullptr) {
    auto added = std::make_unique<Category>(pair.displayName.c_str(), pair.dbName.c_str());
    added->status = NewOnPalm;
    tree.categories.push_back(std::move(added));
    return *tree.categories.back();
  }
  if (!Equal(ListedName(*category), pair.displayName.c_str())) {
    category->status = (category->status & ~MissingOnPalm) | SeenOnPalm;
    renamed = true;
    return *category;
  }
  if (category->status & NewOnPC) {
    category->status = (category->status & ~(MissingOnPC | MissingOnPalm)) | NewOnPalm;
    category->setDbName(pair.dbName.c_str());
    return *category;
  }
  category->status = (category->status & ~MissingOnPalm) | SeenOnPalm;
  category->setDbName(pair.dbName.c_str());
  return *category;
}

// Renames the category's folder to the handheld's name. A folder that keeps its old name must
// keep it in the tree too: else the next HotSync reads the old folder as a new category and
// the renamed one as deleted on the desktop. A category whose folder the desktop deleted has no
// folder to rename: it takes the new name for whatever is made of it again.
void RenameCategory(Category &category, const std::string &displayName) {
  if (Equal(ListedName(category), displayName.c_str()))
    return;
  const bool folderGone = (category.status & MissingOnPC) && !(category.status & NotSynchronized);
  if (folderGone || RenameCategoryOnPC(category.name(), displayName.c_str()) == 0)
    category.setName(displayName.c_str());
}

// Finds, for each record of one category's database, the first bookmark with the record's id,
// or new on the desktop only with the record's name and URL (letter case of A to Z aside),
// without a scan of the category. Id 0 is no record's: it is what a bookmark not yet on the
// handheld carries. The category's bookmarks keep their places while its records are merged;
// a bookmark that gets an id or is appended is noted, and one that stops being new on the
// desktop only is passed over when met.
class BookmarkFinder {
public:
  explicit BookmarkFinder(Category &category) : category_(category) {
    for (size_t i = 0; i < category.bookmarks.size(); ++i) {
      const Bookmark &bookmark = *category.bookmarks[i];
      if (bookmark.recordId != 0)
        byId_.push_back({bookmark.recordId, i});
      if (bookmark.status == NewOnPC)
        newByTexts_[FoldedKey(bookmark.name(), bookmark.url())].push_back(i);
    }
    std::sort(byId_.begin(), byId_.end());
  }

  static constexpr size_t kNone = static_cast<size_t>(-1);

  // The place of that bookmark among the category's, or kNone.
  size_t find(uint32_t recordId, const BookmarkTexts &texts) const {
    return find(recordId, texts.name.c_str(), texts.url.c_str());
  }
  size_t find(uint32_t recordId, const char *name, const char *url) const {
    size_t first = kNone;
    if (recordId != 0)
      first = firstWithId(recordId);
    // Most categories hold no bookmark new on the desktop only: no key to make then.
    if (newByTexts_.empty())
      return first;
    if (auto found = newByTexts_.find(FoldedKey(name, url)); found != newByTexts_.end()) {
      for (size_t i : found->second) {
        if (i < first && category_.bookmarks[i]->status == NewOnPC) {
          first = i;
          break;
        }
      }
    }
    return first;
  }

  // Notes that the bookmark at index holds recordId now.
  void noteId(size_t index, uint32_t recordId) {
    std::vector<size_t> &places = notedById_[recordId];
    places.insert(std::lower_bound(places.begin(), places.end(), index), index);
  }

private:
  static std::string FoldedKey(const char *name, const char *url) {
    return LowerCased(name ? name : "") + '\0' + LowerCased(url ? url : "");
  }

  size_t firstWithId(uint32_t recordId) const {
    size_t first = kNone;
    auto known =
        std::lower_bound(byId_.begin(), byId_.end(), std::pair<uint32_t, size_t>(recordId, 0));
    for (; known != byId_.end() && known->first == recordId; ++known) {
      if (category_.bookmarks[known->second]->recordId == recordId) {
        first = known->second;
        break;
      }
    }
    auto noted = notedById_.find(recordId);
    if (noted == notedById_.end())
      return first;
    for (size_t i : noted->second) {
      if (i < first && category_.bookmarks[i]->recordId == recordId)
        return i;
    }
    return first;
  }

  Category &category_;
  // The ids the bookmarks held when the finder was made, each with the bookmark's place, in
  // order: one sorted array rather than a node per bookmark.
  std::vector<std::pair<uint32_t, size_t>> byId_;
  // The ids given since, each with the places of the bookmarks given it, in order.
  std::unordered_map<uint32_t, std::vector<size_t>> notedById_;
  std::unordered_map<std::string, std::vector<size_t>> newByTexts_;
};

// Whether another bookmark of the category, present on the desktop, has bookmark's shortcut.
bool ShortcutSharedOnDesktop(const Category &category, const Bookmark &bookmark) {
  for (const auto &other : category.bookmarks) {
    if (other.get() != &bookmark && (other->status & (SeenOnPC | NewOnPC)) &&
        HoldOneShortcut(*other, bookmark))
      return true;
  }
  return false;
}

// Marks the record in the category, adding it when the category lacks it; rewrites its
// shortcut when it changed on the handheld. A change of one that the desktop no longer shows
// under its name and URL is added to changed, to be settled once every record is read.
void MergeBookmark(Category &category, BookmarkFinder &finder, uint32_t recordId,
                   const BookmarkTexts &texts, std::vector<ChangedOnHandheld> &changed) {
  size_t place = finder.find(recordId, texts);
  if (place == BookmarkFinder::kNone) {
    auto added =
        std::make_unique<Bookmark>(texts.name.c_str(), texts.url.c_str(), texts.text3.c_str(),
                                   texts.text4.c_str(), texts.text5.c_str());
    added->status = NewOnPalm;
    added->recordId = recordId;
    category.bookmarks.push_back(std::move(added));
    if (recordId != 0)
      finder.noteId(category.bookmarks.size() - 1, recordId);
    return;
  }
  Bookmark *bookmark = category.bookmarks[place].get();
  if (bookmark->status == NewOnPC && EqualIgnoringCase(bookmark->name(), texts.name) &&
      EqualIgnoringCase(bookmark->url(), texts.url)) {
    bookmark->status = NewOnPC | NewOnPalm;
    bookmark->recordId = recordId;
    if (recordId != 0)
      finder.noteId(place, recordId);
    bookmark->setText3(texts.text3.c_str());
    bookmark->setText4(texts.text4.c_str());
    bookmark->setText5(texts.text5.c_str());
    return;
  }
  bookmark->status = (bookmark->status & ~MissingOnPalm) | SeenOnPalm;
  if (!RecordDiffers(*bookmark, texts))
    return;
  if (bookmark->status & MissingOnPC) {
    changed.push_back({bookmark, texts});
    return;
  }
  // A shortcut that could not be rewritten still holds the old texts: the tree keeps them, so
  // that the next HotSync finds the shortcut unchanged and tries the change again.
  if (!ShortcutSharedOnDesktop(category, *bookmark)) {
    if (ChangeRecordOnPC(category, *bookmark, texts.name.c_str(), texts.url.c_str()) == 0)
      SetTexts(*bookmark, texts);
    return;
  }
  // The shortcut stands for another bookmark too, which would lose it: it stays, and the
  // changed bookmark gets one of its own.
  Bookmark ownShortcut(texts.name.c_str(), texts.url.c_str(), texts.text3.c_str(),
                       texts.text4.c_str(), texts.text5.c_str());
  if (CreateRecordOnPC(category, ownShortcut) == 0 && !(ownShortcut.status & MissingOnPC))
    SetTexts(*bookmark, texts);
}

// One record of a category database as read: its id and where its bytes stand among the
// category's record bytes, or the bookmark whose five texts it holds byte for byte, whose bytes
// are then not kept. Until the record is merged, nothing changes that bookmark's texts, nor
// what the record finds: only the record itself finds a bookmark by its unique id, and the
// texts of one not new on the desktop alone.
struct HandheldRecord {
  uint32_t recordId;
  uint32_t block = 0;
  uint32_t offset = 0; // within its block
  uint32_t size = 0;
  Bookmark *holdsTextsOf = nullptr;
};

const char *OrEmpty(const char *text) {
  return text ? text : "";
}

// Whether the record's texts are the bookmark's, byte for byte.
bool HoldsTextsOf(const BookmarkTexts &texts, const Bookmark &bookmark) {
  return texts.name == OrEmpty(bookmark.name()) && texts.url == OrEmpty(bookmark.url()) &&
         texts.text3 == OrEmpty(bookmark.text3()) && texts.text4 == OrEmpty(bookmark.text4()) &&
         texts.text5 == OrEmpty(bookmark.text5());
}

BookmarkTexts TextsOf(const Bookmark &bookmark) {
  return {OrEmpty(bookmark.name()), OrEmpty(bookmark.url()), OrEmpty(bookmark.text3()),
          OrEmpty(bookmark.text4()), OrEmpty(bookmark.text5())};
}

// The bytes of a category's records, one after the other in blocks that are never moved, each
// half as large again as the ones before it together: one buffer grown as the records come would
// hold a large database's bytes twice while it moves them, in room up to twice theirs.
class RecordBytes {
public:
  // Appends size bytes, taking the record's block and offset; throws std::bad_alloc when memory
  // runs out.
  void append(const uint8_t *bytes, HandheldRecord &record) {
    if (blocks_.empty() || blocks_.back().capacity() - blocks_.back().size() < record.size) {
      blocks_.emplace_back();
      blocks_.back().reserve(std::max<size_t>({record.size, kFirstBlockSize, total_ / 2}));
    }
    std::string &block = blocks_.back();
    record.block = static_cast<uint32_t>(blocks_.size() - 1);
    record.offset = static_cast<uint32_t>(block.size());
    block.append(reinterpret_cast<const char *>(bytes), record.size);
    total_ += record.size;
  }

  // Gives back the room the last block does not fill, once every record is in.
  void finish() {
    if (!blocks_.empty())
      blocks_.back().shrink_to_fit();
  }

  const uint8_t *bytesOf(const HandheldRecord &record) const {
    return reinterpret_cast<const uint8_t *>(blocks_[record.block].data()) + record.offset;
  }

private:
  static constexpr size_t kFirstBlockSize = 4096;
  std::vector<std::string> blocks_;
  size_t total_ = 0;
};

// A listed category as the first half of the pass leaves it: merged into the tree, with the
// folder rename it waits for and the records of its database (none when it is not read). The
// records are kept as the handheld holds them, one after the other, and parsed again when they
// are merged: a large handheld's texts would take several times the room as strings.
struct ListedCategory {
  Category *category;
  std::string displayName;
  bool renamed;
  bool remade = false; // its database was gone and has been made anew, empty
  std::vector<HandheldRecord> records = {};
  RecordBytes recordBytes = {};
};

int32_t ReportDamage(const char *dbName) {
  AddHotSyncLogEntry(kActivityWarning, "Database %s is damaged", dbName);
  return kConduitFailure;
}

// Makes a listed database that is gone anew, empty, so that the list names only databases that
// are there: a run stopped between deleting databases and rewriting the list leaves it so. True
// when it was made; false when the create answers otherwise, "exists" above all, which makes
// the open's failure one of the handheld.
bool RemakeListedDatabase(const std::string &dbName) {
  CreateDescriptor create = {};
  create.creator = FourCharCode("WTRY");
  create.flags = 8;
  create.type = FourCharCode("Data");
  create.version = 1;
  if (dbName.size() >= sizeof create.name)
    return false;
  dbName.copy(create.name, dbName.size());
  if (SyncCreateDatabase(&create) != 0)
    return false;
  PalmDatabase made;
  made.adopt(create.dbHandle);
  return true;
}

// Reads and parses every record of the database dbName into records. A database that is gone
// is made anew and read as empty, with remade set.
int32_t ReadCategoryDatabase(const std::string &dbName, uint8_t *buffer, ListedCategory &listed,
                             bool &remade) {
  PalmDatabase database;
  int32_t result = database.open(dbName.c_str(), kSyncModeRead);
  remade = result != 0 && RemakeListedDatabase(dbName);
  if (remade)
    return 0;
  if (result != 0)
    return ReportOpenFailure(result);
  uint16_t count = 0;
  // A count that cannot be had would leave every bookmark of the category looking deleted on
  // the handheld: fail the read instead.
  result = SyncGetDBRecordCount(database.handle(), &count);
  if (result != 0)
    return ReportReadFailure(result);
  listed.records.reserve(count);
  // A record that holds an unchanged bookmark's texts, as most do, is merged from the bookmark:
  // the first record to find it, so that no record before it has its unique id (one that did
  // would have found it by that id).
  const std::vector<std::unique_ptr<Bookmark>> &bookmarks = listed.category->bookmarks;
  const BookmarkFinder finder(*listed.category);
  std::vector<bool> found(bookmarks.size());
  BookmarkTexts texts;
  for (uint16_t index = 0; index < count; ++index) {
    RecordDescriptor record = ReadDescriptor(database.handle(), buffer, kRecordBufferSize);
    record.recordIndex = index;
    result = ReadWholeRecord(SyncReadRecordByIndex, record);
    if (result != 0)
      return ReportReadFailure(result);
    if (!ParseBookmarkRecord(buffer, record.recordSize, texts))
      return ReportDamage(dbName.c_str());
    HandheldRecord &read = listed.records.emplace_back();
    read.recordId = record.recordId;
    size_t place = finder.find(read.recordId, texts);
    Bookmark *bookmark = nullptr;
    if (place != BookmarkFinder::kNone && !found[place]) {
      found[place] = true;
      bookmark = bookmarks[place].get();
    }
    if (bookmark != nullptr && bookmark->status != NewOnPC && HoldsTextsOf(texts, *bookmark)) {
      read.holdsTextsOf = bookmark;
      continue;
    }
    read.size = record.recordSize;
    listed.recordBytes.append(buffer, read);
  }
  listed.recordBytes.finish(); // kept until every category is read
  return 0;
}

// A category whose database was gone and has been made anew: the bookmarks that the desktop
// holds go to the handheld again as new there, instead of being taken for deleted on the
// handheld and deleted on the desktop.
void TakeAsNewOnDesktop(Category &category, const CategoryPair &pair) {
  AddHotSyncLogEntry(kActivityWarning,
                     "Database %s of category %s was missing on the handheld and has been made "
                     "anew from the desktop",
                     pair.dbName.c_str(), pair.displayName.c_str());
  for (auto &bookmark : category.bookmarks) {
    if (bookmark->status & SeenOnPC)
      bookmark->status = NewOnPC;
  }
}

// Deletes a listed database for a desktop-overwrites-handheld run, its ConduitLog entry written
// first as DeleteCategoryOnPalm writes its own; 0, or the delete's code when the database is
// still there. One left there would be named by no list once the list is rewritten: the run
// ends before anything is made, with the handheld's list as it was. A database that is gone
// already counts as deleted.
int32_t DeleteListedDatabase(const CategoryPair &pair) {
  ConduitLog.write("DeleteCategoryOnPalm\n%s\n", pair.displayName.c_str());
  int32_t result = SyncDeleteDatabase(pair.dbName.c_str(), 0);
  if (result == 0)
    return 0;
  PalmDatabase database;
  if (database.open(pair.dbName.c_str(), kSyncModeRead) != 0)
    return 0;
  AddHotSyncLogEntry(kActivityWarning, "Database %s of category %s cannot be deleted",
                     pair.dbName.c_str(), pair.displayName.c_str());
  return result;
}

// Whether the listed category is one whose folder is excluded from synchronisation.
bool IsExcludedOnDesktop(BookmarkTree &tree, const CategoryPair &pair,
                         const ListedDatabases &listed) {
  const Category *category = FindCategory(tree, pair, listed);
  return category != nullptr && (category->status & NotSynchronized);
}

// Walks the category list: merges each category into the tree and reads its records, or, when
// deleteCategoryDatabases is set, deletes its database. A category whose folder is excluded is
// merged in either case and never read, so that its database and list entry stay as they are.
// Nothing on the desktop changes here, so that a database that cannot be read or is damaged
// ends the pass with the desktop as it was.
int32_t ReadCategories(BookmarkTree &tree, const CategoryListRecord &list,
                       bool deleteCategoryDatabases, uint8_t *buffer,
                       std::vector<ListedCategory> &listed) {
  ListedDatabases listedDatabases;
  for (const CategoryPair &pair : list.pairs)
    listedDatabases.insert(pair.dbName);
  for (const CategoryPair &pair : list.pairs) {
    ConduitLog.write("Reading category %s\n", pair.displayName.c_str());
    if (deleteCategoryDatabases && !IsExcludedOnDesktop(tree, pair, listedDatabases)) {
      int32_t result = DeleteListedDatabase(pair);
      if (result != 0)
        return result;
      continue;
    }
    bool renamed = false;
    Category &category = MergeCategory(tree, pair, listedDatabases, renamed);
    listed.push_back({&category, pair.displayName, renamed});
    if (category.status & NotSynchronized)
      continue;
    ListedCategory &entry = listed.back();
    int32_t result = ReadCategoryDatabase(pair.dbName, buffer, entry, entry.remade);
    if (result != 0)
      return result;
    if (entry.remade)
      TakeAsNewOnDesktop(category, pair);
  }
  return 0;
}

// The folder that the listed category's folder became on the desktop, or null: only a category
// of the last HotSync that the handheld still lists and whose folder the desktop no longer shows
// can have been renamed there.
Category *FolderRenamedOnDesktop(BookmarkTree &tree, const ListedCategory &entry) {
  const uint16_t status = entry.category->status;
  if (entry.remade || !(status & MissingOnPC) || !(status & SeenOnPalm) ||
      (status & (NewOnPC | NotSynchronized)))
    return nullptr;
  return FindFolderRenamedFrom(tree, *entry.category);
}

// Settles the listed category's name before its records are merged. A folder renamed on the
// desktop keeps the category's database and records: the category takes the folder's name,
// which the handheld's list takes too, also when the handheld renamed the category otherwise
// (a conflict). Else a name changed on the handheld renames the folder.
void SettleCategoryName(BookmarkTree &tree, ListedCategory &entry) {
  Category &category = *entry.category;
  Category *folder = FolderRenamedOnDesktop(tree, entry);
  if (folder == nullptr) {
    if (entry.renamed)
      RenameCategory(category, entry.displayName);
    return;
  }
  const std::string desktopName = folder->name();
  if (entry.renamed && entry.displayName != desktopName)
    ReportRenamedOnBothSides(category.name(), entry.displayName.c_str(), desktopName.c_str());
  MergeRenamedFolder(tree, category, *folder);
  if (entry.displayName != desktopName)
    category.renamedFrom = entry.displayName;
  category.setName(desktopName.c_str());
}

// Keeps as it was each category of the last HotSync whose folder the desktop no longer shows
// and that no folder renamed there took: while a folder that the tree does not know cannot be
// read, that may be its new name, and its bookmarks are no deletions. The changes the handheld
// made to them wait for the next HotSync, which finds them again.
void KeepFoldersThatSeemGone(BookmarkTree &tree, std::vector<ChangedOnHandheld> &changed) {
  for (auto &category : tree.categories) {
    const uint16_t status = category->status;
    if (!(status & MissingOnPC) || !(status & SeenOnPalm) || (status & (NewOnPC | NotSynchronized)))
      continue;
    category->status = (status & ~MissingOnPC) | SeenOnPC;
    for (auto &bookmark : category->bookmarks) {
      if (!(bookmark->status & MissingOnPC))
        continue;
      bookmark->status = (bookmark->status & ~MissingOnPC) | SeenOnPC;
      std::erase_if(changed, [&](const ChangedOnHandheld &entry) {
        return entry.bookmark == bookmark.get();
      });
    }
  }
}

// Carries what changed on the handheld to the Favorites folder, category by category in list
// order: the folder's new name first, then the category's records. The changes of bookmarks that
// the desktop no longer shows are added to changed.
void MergeListedCategories(BookmarkTree &tree, std::vector<ListedCategory> &listed,
                           std::vector<ChangedOnHandheld> &changed) {
  for (ListedCategory &entry : listed) {
    SettleCategoryName(tree, entry);
    Category &category = *entry.category;
    BookmarkFinder finder(category);
    BookmarkTexts texts;
    for (const HandheldRecord &record : entry.records) {
      if (Bookmark *held = record.holdsTextsOf) {
        // Found again, the bookmark is seen on the handheld, unchanged.
        size_t place = finder.find(record.recordId, held->name(), held->url());
        if (place != BookmarkFinder::kNone && category.bookmarks[place].get() == held &&
            held->status != NewOnPC) {
          held->status = (held->status & ~MissingOnPalm) | SeenOnPalm;
          continue;
        }
        texts = TextsOf(*held);
      } else {
        // Parsed once already, when it was read.
        ParseBookmarkRecord(entry.recordBytes.bytesOf(record), record.size, texts);
      }
      MergeBookmark(category, finder, record.recordId, texts, changed);
    }
    entry.records = {};
    entry.recordBytes = {};
  }
}

int ReadHandheld(SyncProperties &properties, std::unique_ptr<BookmarkTree> &tree,
                 bool skipHeaderWrite, bool deleteCategoryDatabases) {
  ConduitLog.write("SyncWithPalm begin\n");
  PalmDatabase main;
  int32_t result = main.open(properties.remoteDbName, kSyncModeReadWrite);
  if (result != 0)
    return ReportOpenFailure(result);

  uint8_t block[kHeaderRecordSize] = {};
  RecordDescriptor headerRecord = ReadDescriptor(main.handle(), block, kHeaderRecordSize);
  headerRecord.recordIndex = 0;
  result = ReadWholeRecord(SyncReadRecordByIndex, headerRecord);
  if (result != 0)
    return ReportReadFailure(result);
  HeaderRecord header = DecodeHeader(block, headerRecord.recordSize);
  result = CheckHeaderVersion(header);
  if (result != 0)
    return result;
  if (!skipHeaderWrite) {
    result = WriteHeaderBack(header, headerRecord);
    if (result != 0)
      return result;
  }
  if (header.flags & kHeaderFlagWebCategoryNotSet) {
    AddHotSyncLogEntry(kActivityWarning, "Web category not set on the device");
    return kConduitFailure;
  }

  // The snapshot belongs to another category list: start as a first HotSync would. Memory
  // that ran out while the Favorites folder was read ends the run, as anywhere else.
  if (tree->listRecordId != 0 && tree->listRecordId != header.categoryListId &&
      !ResetSyncState(properties, tree))
    throw std::bad_alloc();

  RecordBuffers buffers;
  if (!buffers.taken()) {
    AddHotSyncLogEntry(kActivityWarning, "Out of memory");
    return kConduitFailure;
  }
  RecordDescriptor listRecord =
      ReadDescriptor(main.handle(), buffers.list.get(), kRecordBufferSize);
  listRecord.recordId = header.categoryListId;
  result = ReadWholeRecord(SyncReadRecordById, listRecord);
  if (result != 0)
    return ReportReadFailure(result);
  main.close();

  CategoryListRecord list;
  if (!ParseCategoryList(buffers.list.get(), listRecord.recordSize, list))
    return ReportDamage(properties.remoteDbName);
  tree->setName(list.rootName.c_str());
  tree->listRecordId = header.categoryListId;
  std::vector<ListedCategory> listed;
  result = ReadCategories(*tree, list, deleteCategoryDatabases, buffers.record.get(), listed);
  if (result != 0)
    return result;
  std::vector<ChangedOnHandheld> changed;
  MergeListedCategories(*tree, listed, changed);
  if (tree->unknownFolderUnread)
    KeepFoldersThatSeemGone(*tree, changed);
  ResolveConflicts(*tree, changed);
  ConduitLog.write("SyncWithPalm end\n");
  return 0;
}

} // namespace

int SyncWithPalm(SyncProperties &properties, std::unique_ptr<BookmarkTree> &tree,
                 bool skipHeaderWrite, bool deleteCategoryDatabases) {
  try {
    return ReadHandheld(properties, tree, skipHeaderWrite, deleteCategoryDatabases);
  } catch (const std::bad_alloc &) {
    // The open databases have been closed on the way out; the tree is discarded by the caller.
    AddHotSyncLogEntry(kActivityWarning, "Out of memory");
    return kConduitFailure;
  }
}

bool RecordDiffers(const Bookmark &bookmark, const BookmarkTexts &record) {
  // A stored byte kScrambleKey in the fourth text reads as a 0 byte, which ends it in the sync
  // state: compared whole, it would differ at every HotSync and rewrite the shortcut each time.
  return !EqualIgnoringCase(bookmark.name(), record.name) ||
         !EqualIgnoringCase(bookmark.url(), record.url) ||
         record.text3 != OrEmpty(bookmark.text3()) ||
         std::strcmp(record.text4.c_str(), OrEmpty(bookmark.text4())) != 0 ||
         record.text5 != OrEmpty(bookmark.text5());
}
