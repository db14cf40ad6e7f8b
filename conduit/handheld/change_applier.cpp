// Applying changes: the decision tables for categories and bookmarks, the four handheld
// operations and the rewrite of the handheld's category list.
#include "conduit/handheld/change_applier.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <unordered_set>
#include <vector>

#include "api/hotsync_log.h"
#include "conduit/base/conduit_log.h"
#include "conduit/base/random_numbers.h"
#include "conduit/desktop/carry_failure.h"
#include "conduit/desktop/desktop_changes.h"
#include "conduit/desktop/desktop_reconcile.h"
#include "conduit/handheld/palm_database.h"
#include "conduit/handheld/records.h"

namespace {

constexpr const char kCategoryDbPrefix[] = "WebTray";
constexpr const char kCategoryDbSuffix[] = "DB";
constexpr int kCategoryDbLetters = 5;

bool Has(uint16_t status, uint16_t bits) {
  return (status & bits) == bits;
}

// A text of the sync state as the log and the handheld get it: an absent one as empty.
const char *Shown(const char *text) {
  return text ? text : "";
}

// Runs one operation of the tables; an exhausted memory inside it counts as its failure.
template <typename Operation> int Guarded(Operation operation) {
  try {
    return operation();
  } catch (const std::bad_alloc &) {
    return -1;
  }
}

// A creation descriptor for a category database of the given name.
CreateDescriptor CategoryDatabaseDescriptor() {
  CreateDescriptor create = {};
  create.creator = FourCharCode("WTRY");
  create.flags = 8;
  create.card = 0;
  create.type = FourCharCode("Data");
  create.version = 1;
  std::memcpy(create.name, kCategoryDbPrefix, sizeof kCategoryDbPrefix - 1);
  std::memcpy(create.name + sizeof kCategoryDbPrefix - 1 + kCategoryDbLetters, kCategoryDbSuffix,
              sizeof kCategoryDbSuffix - 1);
  return create;
}

void DrawCategoryDbName(CreateDescriptor &create) {
  for (int i = 0; i < kCategoryDbLetters; ++i)
    create.name[sizeof kCategoryDbPrefix - 1 + i] = CategoryNameLetter(NextRandomNumber());
}

// The handheld's category list while the changes are made. A category database is named in the
// list before it is created, so that a run stopped or failed at any point leaves no database
// that the list does not name (a listed one that is missing is made anew by the next HotSync).
// Each such write names what is on the handheld at that moment; the main database stays open
// from the first write to the end of the pass.
class HandheldList {
public:
  HandheldList(BookmarkTree &tree, const SyncProperties &properties)
      : tree_(tree), properties_(properties) {}

  // Writes the list naming the categories on the handheld now and, with pending, that category
  // under dbName; 0 or the failing step's code.
  int32_t nameOnHandheld(const Category *pending = nullptr, const char *dbName = nullptr) {
    CategoryListRecord list;
    list.rootName = Shown(tree_.name());
    list.pairs.reserve(tree_.categories.size());
    for (const auto &category : tree_.categories) {
      if (category.get() == pending)
        list.pairs.push_back({Shown(category->name()), dbName});
      else if (isOnHandheld(*category) && category->dbName() != nullptr)
        list.pairs.push_back({Shown(category->name()), category->dbName()});
    }
    std::sort(list.pairs.begin(), list.pairs.end(), [](const auto &a, const auto &b) {
      return CompareIgnoringAsciiCase(a.displayName.c_str(), b.displayName.c_str()) < 0;
    });
    return write(list);
  }

  // Whether a category of the tree has a database of that name, as the handheld listed it or as
  // this run created it: a create of that name would only answer that it exists.
  bool namesDatabase(const char *dbName) const {
    return std::any_of(tree_.categories.begin(), tree_.categories.end(), [&](const auto &category) {
      return category->dbName() != nullptr && std::strcmp(category->dbName(), dbName) == 0;
    });
  }

  void created(const Category &category) { created_.insert(&category); }
  void deleted(const Category &category) { deleted_.insert(&category); }

  // Sorts the categories and writes the list of those that stay on the handheld.
  int32_t rewrite() {
    tree_.sortCategories();
    CategoryListRecord list;
    list.rootName = Shown(tree_.name());
    for (const auto &category : tree_.categories) {
      if (!staysListed(*category) || category->dbName() == nullptr)
        continue;
      if (!category->renamedFrom.empty())
        ConduitLog.write("RenameCategoryOnPalm\n%s\n%s\n", category->renamedFrom.c_str(),
                         Shown(category->name()));
      list.pairs.push_back({Shown(category->name()), category->dbName()});
    }
    return write(list);
  }

private:
  // Whether the category is in the list the run leaves: present on both sides, or excluded on
  // the desktop while the handheld lists it. Left out, such a category's database would be one
  // that no list names, its bookmarks out of the handheld user's reach.
  static bool staysListed(const Category &category) {
    if (category.status & NotSynchronized)
      return category.status & (SeenOnPalm | NewOnPalm);
    return !(category.status & kCategoryDroppedMask);
  }

  // Whether the category's database is there: it was listed when the handheld was read, or this
  // run created it, and this run has not deleted it.
  bool isOnHandheld(const Category &category) const {
    if (deleted_.count(&category))
      return false;
    return created_.count(&category) || (category.status & (SeenOnPalm | NewOnPalm));
  }

  int32_t write(const CategoryListRecord &list) {
    std::vector<uint8_t> record = BuildCategoryList(list);
    if (record.empty()) // memory ran out while it was built
      return -1;
    if (!main_.isOpen() && main_.open(properties_.remoteDbName, kSyncModeReadWrite) != 0)
      return -1;
    RecordDescriptor write = {};
    write.dbHandle = main_.handle();
    write.recordId = tree_.listRecordId;
    write.attributes = kRecordAttrDirty;
    write.recordSize = static_cast<uint32_t>(record.size());
    write.buffer = record.data();
    return SyncWriteRecord(&write);
  }

  BookmarkTree &tree_;
  const SyncProperties &properties_;
  PalmDatabase main_;
  std::unordered_set<const Category *> created_;
  std::unordered_set<const Category *> deleted_;
};

// Creates the category's database, named in the list first.
int CreateListedCategory(Category &category, HandheldList &list) {
  int result = Guarded([&] {
    return CreateCategoryOnPalm(category, [&](const char *dbName) {
      if (list.namesDatabase(dbName))
        return kDrawnNameTaken;
      return list.nameOnHandheld(&category, dbName);
    });
  });
  if (result == 0) {
    list.created(category);
    return 0;
  }
  // The list names the drawn database that is not there: name only those that are. Should this
  // write fail too, the next HotSync makes the missing one anew.
  Guarded([&] { return list.nameOnHandheld(); });
  return result;
}

// The action of one category's row, with its failure result; list-changed is set by the rows
// that change the set of categories on the handheld. A category deleted on the desktop is added
// to deletions, to be deleted on the handheld once the other rows are done: its bookmarks may
// have given their texts 3 to 5 to those of a folder renamed on the desktop, which must be on
// the handheld first.
int ApplyCategoryChange(Category &category, bool &listChanged, HandheldList &list,
                        std::vector<Category *> &deletions) {
  const uint16_t status = category.status;
  if (status & NotSynchronized)
    return 0;
  if (Has(status, NewOnPC) && !Has(status, NewOnPalm)) {
    listChanged = true;
    if (CreateListedCategory(category, list) != 0)
      return kConduitFailure;
    return MakeChangesInSubcategory(category) != 0 ? kConduitFailure : 0;
  }
  if (Has(status, NewOnPC | NewOnPalm)) {
    listChanged = true;
    return MakeChangesInSubcategory(category) != 0 ? kConduitFailure : 0;
  }
  if (Has(status, NewOnPalm)) {
    if (Guarded([&] { return CreateCategoryOnPC(category); }) != 0)
      return kConduitFailure;
    if (category.keptOutOfSnapshot) // no folder to write its bookmarks to
      return 0;
    return MakeChangesInSubcategory(category) != 0 ? kConduitFailure : 0;
  }
  if (Has(status, MissingOnPC)) {
    listChanged = true;
    if (Has(status, SeenOnPalm))
      deletions.push_back(&category);
    return 0;
  }
  if (Has(status, MissingOnPalm))
    return Guarded([&] { return DeleteCategoryOnPC(category); }) != 0 ? kConduitFailure : 0;
  if (Has(status, SeenOnPalm | SeenOnPC)) {
    listChanged |= !category.renamedFrom.empty(); // renamed on the desktop
    return MakeChangesInSubcategory(category) != 0 ? -1 : 0;
  }
  return 0;
}

// The rows of the bookmark table.
enum class BookmarkAction { None, CreateOnPalm, CreateOnPC, DeleteOnPalm, DeleteOnPC };

// The first row that fits the bookmark's status.
BookmarkAction BookmarkActionOf(uint16_t status) {
  if (Has(status, NewOnPC) && !Has(status, NewOnPalm))
    return BookmarkAction::CreateOnPalm;
  if (Has(status, NewOnPC | NewOnPalm))
    return BookmarkAction::None;
  if (Has(status, NewOnPalm))
    return BookmarkAction::CreateOnPC;
  if (Has(status, MissingOnPC))
    return Has(status, SeenOnPalm) ? BookmarkAction::DeleteOnPalm : BookmarkAction::None;
  if (Has(status, MissingOnPalm))
    return BookmarkAction::DeleteOnPC;
  return BookmarkAction::None;
}

// Whether a bookmark of category has a row that changes its handheld database.
bool ChangesHandheld(const Category &category) {
  for (const auto &bookmark : category.bookmarks) {
    BookmarkAction action = BookmarkActionOf(bookmark->status);
    if (action == BookmarkAction::CreateOnPalm || action == BookmarkAction::DeleteOnPalm)
      return true;
  }
  return false;
}
// Whether the shortcut of a bookmark deleted on the handheld is another's as well: a bookmark
// of the same name and URL keeps it, or was deleted on the handheld too and, coming first,
// has taken it with it.
bool ShortcutIsNotItsAlone(const Category &category, const Bookmark &bookmark) {
  bool earlier = true;
  for (const auto &other : category.bookmarks) {
    if (other.get() == &bookmark) {
      earlier = false;
      continue;
    }
    if (!HoldOneShortcut(*other, bookmark))
      continue;
    if (!(other->status & kBookmarkDroppedMask))
      return true;
    if (earlier && BookmarkActionOf(other->status) == BookmarkAction::DeleteOnPC)
      return true;
  }
  return false;
}

// The action of one bookmark's row; 0 or the failing operation's result.
int ApplyBookmarkChange(Category &category, Bookmark &bookmark, uint8_t handle) {
  switch (BookmarkActionOf(bookmark.status)) {
  case BookmarkAction::None:
    return 0;
  case BookmarkAction::CreateOnPalm:
    return Guarded([&] { return CreateRecordOnPalm(bookmark, handle, category.name()); });
  case BookmarkAction::CreateOnPC:
    return Guarded([&] { return CreateRecordOnPC(category, bookmark); });
  case BookmarkAction::DeleteOnPalm:
    return Guarded([&] { return DeleteRecordOnPalm(bookmark, handle); });
  case BookmarkAction::DeleteOnPC:
    if (ShortcutIsNotItsAlone(category, bookmark))
      return 0;
    return Guarded([&] { return DeleteRecordOnPC(category, bookmark); });
  }
  return 0;
}

} // namespace

// "A" plus the integer part of 25 * r * k, with k the single-precision 1/32767, a value just
// below 1/32767, so that r = 32767 gives 24. The product is taken in double precision: in
// single precision it would round up to 25 for r = 32767.
char CategoryNameLetter(int r) {
  constexpr float k = 1.0f / 32767.0f;
  return static_cast<char>('A' + static_cast<int>(25.0 * r * double(k)));
}

int MakeChanges(BookmarkTree &tree, SyncProperties &properties) {
  ConduitLog.write("MakeChanges begin\n");
  bool listChanged = false;
  HandheldList list(tree, properties);
  std::vector<Category *> deletions;
  int result = 0;
  for (size_t i = 0; i < tree.categories.size() && result == 0; ++i)
    result = ApplyCategoryChange(*tree.categories[i], listChanged, list, deletions);
  for (size_t i = 0; i < deletions.size() && result == 0; ++i) {
    if (Guarded([&] { return DeleteCategoryOnPalm(*deletions[i]); }) != 0)
      result = kConduitFailure;
    else
      list.deleted(*deletions[i]);
  }
  if (result == 0 && listChanged)
    result = Guarded([&] { return list.rewrite(); });
  return result;
}

int MakeChangesInSubcategory(Category &category) {
  // A database with nothing to change stays closed: its changes on the desktop need no handle.
  PalmDatabase database;
  const bool changesHandheld = ChangesHandheld(category);
  if (changesHandheld && database.open(category.dbName(), kSyncModeReadWrite) != 0) {
    ConduitLog.write("MakeChangesInSubcategory failed\n%s\n", Shown(category.name()));
    return -1;
  }
  // The handheld's record entries name only the bookmark: this one names their category.
  if (changesHandheld)
    ConduitLog.write("MakeChangesInSubcategory\n%s\n", Shown(category.name()));
  for (auto &bookmark : category.bookmarks) {
    if (ApplyBookmarkChange(category, *bookmark, database.handle()) != 0)
      return -1;
  }
  return 0;
}

int CreateCategoryOnPalm(Category &category, const NameDrawn &nameDrawn) {
  ConduitLog.write("CreateCategoryOnPalm\n%s\n", Shown(category.name()));
  CreateDescriptor create = CategoryDatabaseDescriptor();
  int32_t result = kSyncErrDatabaseExists;
  for (int draw = 0, passedOver = 0;
       draw < kCategoryNameDraws && result == kSyncErrDatabaseExists;) {
    DrawCategoryDbName(create);
    int32_t named = nameDrawn ? nameDrawn(create.name) : 0;
    if (named == kDrawnNameTaken) {
      if (++passedOver > kCategoryNamesPassedOver)
        break;
      continue;
    }
    if (named != 0)
      return named;
    result = SyncCreateDatabase(&create);
    ++draw;
  }
  if (result != 0)
    return result;
  PalmDatabase created;
  created.adopt(create.dbHandle);
  created.close();
  category.setDbName(create.name);
  return 0;
}

int DeleteCategoryOnPalm(Category &category) {
  ConduitLog.write("DeleteCategoryOnPalm\n%s\n", Shown(category.name()));
  return SyncDeleteDatabase(Shown(category.dbName()), 0);
}

int CreateRecordOnPalm(Bookmark &bookmark, uint8_t handle, const char *categoryName) {
  ConduitLog.write("CreateRecordOnPalm\n%s\n", Shown(bookmark.name()));
  std::vector<uint8_t> record;
  if (!BuildBookmarkRecord(bookmark.name(), bookmark.url(), bookmark.text3(), bookmark.text4(),
                           bookmark.text5(), record))
    return -1;
  // A record that no read buffer holds would fail every later HotSync. The bookmark stays on
  // the desktop only, out of the snapshot, so that the next HotSync meets it as new again
  // instead of as deleted on the handheld.
  if (record.size() > kRecordBufferSize) {
    ReportNotCarried("written to the handheld", "it is too long for the handheld", categoryName,
                     Shown(bookmark.name()));
    bookmark.status |= MissingOnPalm;
    return 0;
  }
  RecordDescriptor write = {};
  write.dbHandle = handle;
  write.recordId = 0;
  write.attributes = kRecordAttrDirty;
  write.recordSize = static_cast<uint32_t>(record.size());
  write.buffer = record.data();
  int32_t result = SyncWriteRecord(&write);
  if (result == 0)
    bookmark.recordId = write.recordId;
  return result;
}

int DeleteRecordOnPalm(Bookmark &bookmark, uint8_t handle) {
  ConduitLog.write("DeleteRecordOnPalm\n%s\n", Shown(bookmark.name()));
  RecordDescriptor remove = {};
  remove.dbHandle = handle;
  remove.recordId = bookmark.recordId;
  return SyncDeleteRecord(&remove);
}
