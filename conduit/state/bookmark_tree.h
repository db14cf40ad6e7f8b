// The sync state of a run: the BookmarkTree root, its categories and their bookmarks, each
// item carrying SyncStatus flags that say on which side it is present, new or gone.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "conduit/state/sync_status.h"
#include "conduit/state/text.h"
#include "platform/fold_case.h" // CompareIgnoringAsciiCase: both sorts and the name matching

class TextFile;

// What loading the snapshot found besides the tree.
struct SnapshotLoad {
  bool whole = true;       // every file there and read whole, no two categories in one file
  bool unreadable = false; // a file of it is there but could not be read
};

// A name and a second text: the common base of FavoritesLink, Category and Bookmark. Both are
// owned copies that may be absent, by the rule of Text, kept in one block ("name\0second\0")
// so that each of a large tree's items takes one allocation for the two.
class NamedItem {
public:
  NamedItem() = default;
  NamedItem(const NamedItem &) = delete;
  NamedItem &operator=(const NamedItem &) = delete;
  virtual ~NamedItem() { delete[] texts_; }

  const char *name() const { return textAt(kNameAbsent, 0); }
  void setName(const char *name) { setNameAndSecond(name, second()); }

protected:
  const char *second() const { return textAt(kSecondAbsent, secondAt_); }
  void setSecond(const char *text) { setNameAndSecond(name(), text); }
  // Sets both texts at once (nullptr: absent); either may be one of the texts held now. Throws
  // std::bad_alloc, both texts then absent, when memory cannot be had, so that the run ends.
  void setNameAndSecond(const char *name, const char *second);

private:
  static constexpr uint8_t kNameAbsent = 1;
  static constexpr uint8_t kSecondAbsent = 2;

  const char *textAt(uint8_t absentBit, uint32_t at) const {
    if (absent_ & absentBit)
      return nullptr;
    return texts_ != nullptr ? texts_ + at : "";
  }

  char *texts_ = nullptr; // nullptr when both texts are absent or empty
  uint32_t secondAt_ = 0; // where the second text begins in texts_
  uint8_t absent_ = kNameAbsent | kSecondAbsent;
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

  // Writes the category's two lines to the main file, and sets categoryText to what its own
  // file holds: its bookmarks sorted by name first, those with no bit of kBookmarkDroppedMask.
  // 0, or -1 when the main file refused a write.
  int save(TextFile &mainFile, std::string &categoryText);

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
};

// The third to fifth texts of a bookmark (content layer of Bookmark).
class BookmarkData : public NamedItem {
public:
  const char *url() const { return second(); }
  void setUrl(const char *url) { setSecond(url); }
  const char *text3() const { return furtherText(0); }
  void setText3(const char *text) { setFurtherText(0, text); }
  // Always the plain form; the handheld keeps it scrambled.
  const char *text4() const { return furtherText(1); }
  void setText4(const char *text) { setFurtherText(1, text); }
  const char *text5() const { return furtherText(2); }
  void setText5(const char *text) { setFurtherText(2, text); }

private:
  const char *furtherText(int index) const;
  void setFurtherText(int index, const char *text);

  // Texts 3 to 5, which few bookmarks hold (none from the desktop; the snapshot's as empty
  // texts), so that most of a large tree's bookmarks do without room for them: made only once
  // one of them holds a byte. Until then each is absent or, where its bit is set, empty.
  std::unique_ptr<Text[]> furtherTexts_;
  uint8_t emptyFurtherTexts_ = 0;
};

// One bookmark: an Internet shortcut and a record of its category's database.
class Bookmark : public BookmarkData {
public:
  Bookmark(const char *name, const char *url, const char *text3, const char *text4,
           const char *text5);
  // Loads a bookmark's six lines from a category file. Status MissingOnPC | MissingOnPalm.
  explicit Bookmark(TextFile &categoryFile);

  // Appends the bookmark's six lines, as its category file holds them, to categoryText.
  void save(std::string &categoryText) const;

  uint16_t status = 0;
  uint32_t recordId = 0; // 0 until the bookmark exists on the handheld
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
  // LoadSnapshot); then deletes the other snapshot files of pathName. 0, or -1 with the last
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
};
