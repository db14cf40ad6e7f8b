// The sync state of a run: the BookmarkTree root, its categories and their bookmarks, each
// item carrying SyncStatus flags that say on which side it is present, new or gone.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conduit/state/sync_status.h"
#include "conduit/state/text.h"
#include "platform/fold_case.h" // CompareIgnoringAsciiCase: both sorts and the name matching

class SnapshotFileReader;
class TextFile;

// What loading the snapshot found besides the tree.
struct SnapshotLoad {
  bool whole = true;       // every file there and read whole, no two categories in one file
  bool unreadable = false; // a file of it is there but could not be read
  // The place of the next bookmark in the load, from 1: no two bookmarks of one tree share one.
  uint32_t nextBookmark = 1;
};

// A name and a second text: the common base of FavoritesLink, Category and Bookmark, which keeps
// a bookmark's three further texts as well. Each is an owned copy that may be absent, by the
// rule of Text. They are kept in one block ("name\0second\0", then "third\0fourth\0fifth\0"
// once one of those holds a byte), so that each of a large tree's items takes one allocation
// for its texts; a block is never changed once made: setting a text makes a new one, and an
// item made to hold another's texts (shareNameAndSecond) shares its block, so that a shortcut
// read from the snapshot takes no room for texts of its own. Items that share a block belong to
// one thread.
class NamedItem {
public:
  NamedItem() = default;
  NamedItem(const NamedItem &) = delete;
  NamedItem &operator=(const NamedItem &) = delete;
  virtual ~NamedItem() { release(); }

  const char *name() const { return text(kName); }
  void setName(const char *name) { setText(kName, name); }

protected:
  // The item's texts by place: its name, its second text and the three only a bookmark holds.
  enum TextPlace : uint8_t { kName, kSecond, kThird, kFourth, kFifth, kTextCount };

  const char *text(TextPlace place) const {
    if ((absent_ >> place) & 1)
      return nullptr;
    if (block_ == nullptr || (place > kSecond && !furtherInBlock_))
      return "";
    return place == kName ? block_->texts() : furtherText(place);
  }
  const char *second() const { return text(kSecond); }
  void setSecond(const char *text) { setText(kSecond, text); }
  // Sets one text (nullptr: absent); it may be one of the texts held now. Setting a text to the
  // one it holds changes nothing. Throws std::bad_alloc, every text then absent, when memory
  // cannot be had, so that the run ends.
  void setText(TextPlace place, const char *text);
  void setNameAndSecond(const char *name, const char *second);
  // Sets all five texts at once (no value: absent), as setText does.
  void setTexts(const std::optional<std::string_view> (&texts)[kTextCount]);
  // Holds other's name and second text, sharing its block; the further texts absent.
  void shareNameAndSecond(const NamedItem &other);

  // Whether no text was set since noteTextsLoaded, which the snapshot's loading notes.
  bool textsAsLoaded() const { return textsAsLoaded_; }
  void noteTextsLoaded() { textsAsLoaded_ = true; }

private:
  // A block of texts: the number of items that hold it, then the texts one after the other,
  // each ending in its 0 byte.
  struct Block {
    uint32_t holders;

    char *texts() { return reinterpret_cast<char *>(this + 1); }
  };

  // The text at place, from the second on, of an item whose block holds it.
  const char *furtherText(TextPlace place) const;
  void release();

  Block *block_ = nullptr;                  // nullptr when every text is absent or empty
  uint32_t secondAt_ = 0;                   // where the second text begins among the block's texts
  uint8_t absent_ = (1u << kTextCount) - 1; // a bit for each place whose text is absent
  bool furtherInBlock_ = false; // the block holds texts 3 to 5; else each is empty or absent
  bool textsAsLoaded_ = false;
};

class Bookmark;
class Category;

// The ordered bookmarks of a category (content layer of Category).
class BookmarkList : public NamedItem {
public:
  const char *dbName() const { return second(); }
  void setDbName(const char *dbName) { setSecond(dbName); }

  // Reorders the bookmarks by name, ignoring the case of ASCII letters; not stable.
  void sortBookmarks();

  std::vector<std::unique_ptr<Bookmark>> bookmarks;
};

// One category: a Favorites subfolder ("unfiled" for the Favorites folder itself) and one
// database on the handheld.
class Category : public BookmarkList {
public:
  Category(const char *name, const char *dbName);
  // Loads a category from the snapshot: its two lines from the main file, its bookmarks from
  // its own file in pathName. Status MissingOnPC | MissingOnPalm. Clears load.whole when the
  // category file is missing, cannot be read (setting load.unreadable when it is there), is cut
  // short or holds fewer bookmarks than its count says.
  Category(TextFile &mainFile, const char *pathName, SnapshotLoad &load);

  // Sets categoryText to what its own file holds: its bookmarks sorted by name first, those
  // with no bit of kBookmarkDroppedMask.
  void save(std::string &categoryText);
  // Whether its file, as the snapshot's loading read it, holds what save would set
  // categoryText to: the file was as a save writes it, the dbName is as it was, and the
  // bookmarks that save would write are those read from the file, in its order (which a sort
  // keeps), none of them changed.
  bool holdsWhatWasLoaded() const;

  uint16_t status = 0;
  // A category that this run could not carry to one side although it stays listed on the
  // handheld: it is not written to the snapshot, so that the next HotSync meets it as new.
  bool keptOutOfSnapshot = false;
  // The name the handheld lists the category under, when this run gives it the name of its
  // folder renamed on the desktop: the handheld's list is then rewritten. Empty otherwise.
  std::string renamedFrom;
  // Of a category new on the desktop: the bookmark names of its folder's shortcuts that could
  // not be read at this HotSync. Should the folder be one renamed there, the bookmarks of those
  // names are kept as they were, as those of a folder that kept its name are.
  std::vector<std::string> unreadableShortcuts;
  // Of a category new on the desktop: the earlier name of its folder (that an earlier build read
  // its UTF-8 name under), which the snapshot may know; empty when there is none.
  std::string earlierName;

private:
  // Of a category whose file the load read as save writes it: the place in the load of its
  // first bookmark, and their number. 0 and 0 otherwise.
  uint32_t firstLoaded_ = 0;
  uint32_t loadedCount_ = 0;
};

// The third to fifth texts of a bookmark (content layer of Bookmark), which few bookmarks hold
// (none from the desktop; the snapshot's as empty texts): most of a large tree's bookmarks take
// no room for them.
class BookmarkData : public NamedItem {
public:
  const char *url() const { return second(); }
  void setUrl(const char *url) { setSecond(url); }
  const char *text3() const { return text(kThird); }
  void setText3(const char *text) { setText(kThird, text); }
  // Always the plain form; the handheld keeps it scrambled.
  const char *text4() const { return text(kFourth); }
  void setText4(const char *text) { setText(kFourth, text); }
  const char *text5() const { return text(kFifth); }
  void setText5(const char *text) { setText(kFifth, text); }
};

// One bookmark: an Internet shortcut and a record of its category's database.
class Bookmark : public BookmarkData {
public:
  Bookmark(const char *name, const char *url, const char *text3, const char *text4,
           const char *text5);
  // Loads a bookmark's six lines from a category file. Status MissingOnPC | MissingOnPalm.
  explicit Bookmark(SnapshotFileReader &categoryFile);

  // Appends the bookmark's six lines, as its category file holds them, to categoryText.
  void save(std::string &categoryText) const;
  // Whether it is the bookmark that the snapshot's loading read as the loaded-th of its tree,
  // its texts and record id as they were read.
  bool isAsLoaded(uint32_t loaded) const {
    return loaded_ == loaded && textsAsLoaded() && recordId == loadedRecordId_;
  }

  uint16_t status = 0;
  uint32_t recordId = 0; // 0 until the bookmark exists on the handheld

private:
  uint32_t loaded_ = 0; // its place in the load (SnapshotLoad::nextBookmark); 0: not loaded
  uint32_t loadedRecordId_ = 0;
};

// The ordered categories under a title (content layer of BookmarkTree).
class CategoryList {
public:
  CategoryList() = default;
  CategoryList(const CategoryList &) = delete;
  CategoryList &operator=(const CategoryList &) = delete;
  virtual ~CategoryList() = default;

  const char *name() const { return name_.get(); }
  void setName(const char *name) { name_.set(name); }

  // Reorders the categories by name, ignoring the case of ASCII letters; not stable.
  void sortCategories();

  // The first category named name (exact bytes), or nullptr.
  Category *categoryNamed(const char *name) const;

  std::vector<std::unique_ptr<Category>> categories;

private:
  Text name_;
};

// The root of the sync state.
class BookmarkTree : public CategoryList {
public:
  // A tree with the given name (nullptr: none), no categories, listRecordId 0.
  explicit BookmarkTree(const char *name);
  // Loads the snapshot from the open main file and the category files in pathName; never
  // fails: lines missing from a damaged file give empty texts and zero numbers. Clears
  // load.whole when a file of the snapshot is missing, unreadable or cut short, or when two
  // categories share one file: the tree is then not the last synchronised state (LoadSnapshot).
  BookmarkTree(TextFile &mainFile, const char *pathName, SnapshotLoad &load);

  // Writes the snapshot in place of the last one, whole or not at all: the main file
  // mainFilePath and one file per category in pathName, each beside its final name first but a
  // category file that already holds what it would, then all of them into place at once (see
  // LoadSnapshot); then deletes the other snapshot files of pathName. When every file already
  // holds what it would, nothing is written but the deletions. 0, or -1 with the last
  // snapshot (or none) as it was and none of the files it wrote; or -1 with the new snapshot
  // committed, when a move into place failed: the next loader finishes it. -1 too while a
  // committed save that no loader could finish is there.
  // Only categories with no bit of kCategoryDroppedMask are written, and of those not one
  // whose name or dbName holds a line break (it could not be read back) nor one whose file
  // another category written before it already takes; a line break in the tree's name is
  // written as a blank.
  int save(const std::string &mainFilePath, const char *pathName);

  uint32_t listRecordId = 0; // the handheld's category list record; 0 = not yet known
  // A folder of the Favorites folder that this tree does not know could not be read at this
  // HotSync: it may be the new name of a folder that seems gone.
  bool unknownFolderUnread = false;

private:
  // Of a tree loaded from the snapshot, until its first save: the main file's path and the
  // folder it was loaded from, whose category files hold what the load read (as each
  // Category::holdsWhatWasLoaded says) until a save writes over them. Empty otherwise.
  std::string loadedMainFile_;
  std::string loadedFolder_;
};
