// Names the handheld may send, used as category and bookmark names: every desktop operation
// stays inside that category's own folder (or, for "unfiled", the Favorites folder itself), and
// the reader gives the same name back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <utility>

#include "conduit/base/conduit_log.h"
#include "conduit/desktop/desktop_changes.h"
#include "conduit/desktop/favorites_reader.h"
#include "conduit/desktop/file_name.h"
#include "platform/fold_case.h"
#include "tests/desktop/desktop_fixture.h"
#include "tests/desktop/sync_state_literal.h"
#include "tests/support/favorites_fixture.h"

namespace {

namespace fs = std::filesystem;

const char *const kHostileNames[] = {
    "",    ".",   "..",    "...",    " ",     "  ",     "a.",   "a ",       ". .",     "CON",
    "con", "Nul", "aux.x", "PRN .t", "COM1",  "lpt9",   "nul.", "Com3.txt", "a/b",     "a\\b",
    "/",   "\\",  "../x",  "..\\x",  "../..", "..\\..", "%",    "%2e",      "%2e%2e",  "%00",
    ":",   "C:",  "C:\\x", "*",      "?",     "*.*",    "<>|",  "\"q\"",    "x:$DATA",
};

// The names directly in folder.
std::set<std::string> NamesIn(const std::string &folder) {
  std::set<std::string> names;
  for (const fs::directory_entry &entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

// The one name that after holds and before does not.
std::string AddedName(const std::set<std::string> &before, const std::set<std::string> &after) {
  std::vector<std::string> added;
  std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                      std::back_inserter(added));
  EXPECT_EQ(added.size(), 1u);
  return added.empty() ? "" : added[0];
}

std::string Decoded(const std::string &name) {
  return DecodeFileName(name.c_str()).get();
}

class HostileNames : public DesktopTest {
protected:
  void SetUp() override {
    DesktopTest::SetUp();
    // Files beside and above the Favorites folder that no operation may touch.
    WriteFavorites(dir_.path(),
                   {.shortcuts = {{"outside", "http://outside/"}}, .otherFiles = {"outside.txt"}});
    WriteFavoritesFolder(
        {.shortcuts = {{"root", "http://root/"}},
         .folders = {{.name = "Other", .synchronize = 1, .shortcuts = {{"keep", "http://k/"}}}},
         .otherFiles = {"desktop.ini"}});
    everything_ = ReadFavorites(dir_.path());
  }

  // Nothing outside the category's folder changed: the whole temporary folder is as it was.
  void ExpectUntouched() const { EXPECT_EQ(ReadFavorites(dir_.path()), everything_); }

  // What GetFavorites reads now: the Favorites folder of SetUp plus extra.
  void ExpectReadBack(FolderLiteral extra) const {
    FavoritesFolder root(nullptr);
    ASSERT_EQ(GetFavorites(root, FavoritesPath.c_str()), 0);
    extra.shortcuts.push_back({"root", "http://root/"});
    extra.folders.push_back(
        {.name = "Other", .synchronize = 1, .shortcuts = {{"keep", "http://k/"}}});
    EXPECT_EQ(DescribeFavoritesTree(root), SortedFolder(extra));
  }

  FolderLiteral everything_;
};

TEST_F(HostileNames, CategoryOperationsStayInTheCategorysFolder) {
  for (const char *name : kHostileNames) {
    SCOPED_TRACE("category \"" + std::string(name) + "\"");
    Category category(name, name);
    Bookmark page("page", "http://page/", nullptr, nullptr, nullptr);
    std::set<std::string> before = NamesIn(favorites_);

    EXPECT_EQ(CreateCategoryOnPC(category), 0);
    std::string folder = AddedName(before, NamesIn(favorites_));
    EXPECT_EQ(Decoded(folder), name) << "folder " << folder;
    ASSERT_TRUE(fs::is_directory(fs::path(favorites_) / folder)) << folder;

    EXPECT_EQ(CreateRecordOnPC(category, page), 0);
    EXPECT_EQ(NamesIn(FavoritesPath + folder), std::set<std::string>{"page.url"});
    ExpectReadBack(
        {.folders = {{.name = name, .synchronize = 1, .shortcuts = {{"page", "http://page/"}}}}});

    EXPECT_EQ(ChangeRecordOnPC(category, page, "moved", "http://moved/"), 0);
    EXPECT_EQ(NamesIn(FavoritesPath + folder), std::set<std::string>{"moved.url"});

    EXPECT_EQ(RenameCategoryOnPC(name, "Renamed"), 0);
    EXPECT_EQ(NamesIn(FavoritesPath + "Renamed"), std::set<std::string>{"moved.url"});
    EXPECT_FALSE(fs::exists(fs::path(favorites_) / folder));
    EXPECT_EQ(RenameCategoryOnPC("Renamed", name), 0);

    Bookmark moved("moved", "http://moved/", nullptr, nullptr, nullptr);
    EXPECT_EQ(DeleteRecordOnPC(category, moved), 0);
    EXPECT_EQ(CreateRecordOnPC(category, moved), 0);
    EXPECT_EQ(DeleteCategoryOnPC(category), 0);
    EXPECT_EQ(NamesIn(favorites_), before);
    ExpectUntouched();
  }
}

TEST_F(HostileNames, RecordOperationsStayInTheCategorysFolder) {
  for (const char *categoryName : {"unfiled", "News"}) {
    Category category(categoryName, categoryName);
    bool unfiled = std::string(categoryName) == "unfiled";
    if (!unfiled) {
      EXPECT_EQ(CreateCategoryOnPC(category), 0);
    }
    std::string folder = unfiled ? favorites_ : FavoritesFile("News");
    for (const char *name : kHostileNames) {
      SCOPED_TRACE(std::string(categoryName) + " / bookmark \"" + name + "\"");
      Bookmark bookmark(name, "http://one/", nullptr, nullptr, nullptr);
      std::set<std::string> before = NamesIn(folder);

      EXPECT_EQ(CreateRecordOnPC(category, bookmark), 0);
      std::string file = AddedName(before, NamesIn(folder));
      ASSERT_TRUE(file.ends_with(".url")) << file;
      EXPECT_EQ(Decoded(file.substr(0, file.size() - 4)), name) << "file " << file;
      std::vector<ShortcutLiteral> read = {{name, "http://one/"}};
      ExpectReadBack(
          unfiled
              ? FolderLiteral{.shortcuts = read}
              : FolderLiteral{.folders = {{.name = "News", .synchronize = 1, .shortcuts = read}}});

      EXPECT_EQ(ChangeRecordOnPC(category, bookmark, name, "http://two/"), 0);
      EXPECT_EQ(AddedName(before, NamesIn(folder)), file);
      bookmark.setUrl("http://two/");
      EXPECT_EQ(DeleteRecordOnPC(category, bookmark), 0);
      EXPECT_EQ(NamesIn(folder), before);
    }
    if (!unfiled) {
      EXPECT_EQ(DeleteCategoryOnPC(category), 0);
    }
    ExpectUntouched();
  }
}

// Folder and file names that the user gave and the conduit would have escaped otherwise: the
// reader takes them for the names they decode to, and every operation finds that same folder or
// file, while what the conduit makes anew gets the escaped name. Linux holds names that Windows
// cannot ("Notes.", "aux"); an escape in upper case is the user's on either.
const char *const kNamesOnDisk[] = {
#if !defined(_WIN32)
    "Notes.",   "aux", "a ",    "con.txt", "Lpt1", "..x.",
#endif
    "Notes%2E", "%4A", "a%2Fb", "%25",
};

TEST_F(HostileNames, CategoryFolderOfTheUsersNameIsTheOneThatChanges) {
  for (const char *onDisk : kNamesOnDisk) {
    SCOPED_TRACE(std::string("folder \"") + onDisk + "\"");
    const std::string name = Decoded(onDisk);
    WriteFavoritesFolder({.folders = {{.name = onDisk, .shortcuts = {{"page", "http://page/"}}}}});
    std::set<std::string> before = NamesIn(favorites_);
    ExpectReadBack(
        {.folders = {{.name = name, .synchronize = 1, .shortcuts = {{"page", "http://page/"}}}}});
    Category category(name.c_str(), name.c_str());
    Bookmark page("page", "http://page/", nullptr, nullptr, nullptr);
    Bookmark added("added", "http://added/", nullptr, nullptr, nullptr);

    EXPECT_EQ(CreateCategoryOnPC(category), 0);
    EXPECT_EQ(NamesIn(favorites_), before) << "no second folder";
    EXPECT_EQ(CreateRecordOnPC(category, added), 0);
    EXPECT_EQ(ChangeRecordOnPC(category, page, "moved", "http://moved/"), 0);
    EXPECT_EQ(NamesIn(FavoritesPath + onDisk), (std::set<std::string>{"added.url", "moved.url"}));
    EXPECT_EQ(DeleteRecordOnPC(category, added), 0);
    EXPECT_EQ(NamesIn(FavoritesPath + onDisk), std::set<std::string>{"moved.url"});

    EXPECT_EQ(RenameCategoryOnPC(name.c_str(), "Renamed"), 0);
    EXPECT_FALSE(fs::exists(fs::path(favorites_) / onDisk));
    EXPECT_EQ(NamesIn(FavoritesPath + "Renamed"), std::set<std::string>{"moved.url"});
    EXPECT_EQ(RenameCategoryOnPC("Renamed", name.c_str()), 0);
    EXPECT_EQ(DeleteCategoryOnPC(category), 0);
    ExpectUntouched();
  }
}

// Whether two file names name one file: on Windows without regard to the case of A to Z.
bool NameOneFile(const std::string &a, const std::string &b) {
#if defined(_WIN32)
  return FoldedCase(a) == FoldedCase(b);
#else
  return a == b;
#endif
}

TEST_F(HostileNames, ShortcutOfTheUsersNameIsTheOneThatChanges) {
  for (const char *categoryName : {"unfiled", "News"}) {
    const bool unfiled = std::string(categoryName) == "unfiled";
    Category category(categoryName, categoryName);
    std::string folder = unfiled ? favorites_ : FavoritesFile("News");
    fs::create_directories(folder);
    // What the reader gives back for the category, as (name, URL) pairs in order.
    auto expectRead = [&](std::set<std::pair<std::string, std::string>> links) {
      FavoritesFolder root(nullptr);
      ASSERT_EQ(GetFavorites(root, FavoritesPath.c_str()), 0);
      // An empty folder is not read at all.
      const FavoritesFolder *read = unfiled ? &root : nullptr;
      for (const auto &inner : root.subfolders)
        read = !unfiled && std::string(inner->name()) == "News" ? inner.get() : read;
      std::set<std::pair<std::string, std::string>> got;
      for (size_t i = 0; read && i < read->links.size(); ++i)
        got.insert({read->links[i]->name(), read->links[i]->url()});
      if (unfiled)
        links.insert({"root", "http://root/"});
      EXPECT_EQ(got, links);
    };
    for (const char *onDisk : kNamesOnDisk) {
      SCOPED_TRACE(std::string(categoryName) + " / shortcut \"" + onDisk + "\"");
      const std::string name = Decoded(onDisk);
      // Beside it, another bookmark of that name in the file the conduit gives the name.
      const std::string escaped = EncodeFileName(name.c_str()).get();
      const bool beside = !NameOneFile(escaped, onDisk);
      std::set<std::pair<std::string, std::string>> others;
      if (beside)
        others.insert({name, "http://other/"});
      std::set<std::string> before = NamesIn(folder);
      WriteFavorites(folder, {.shortcuts = {{onDisk, "http://one/"}}});
      if (beside)
        WriteFavorites(folder, {.shortcuts = {{escaped, "http://other/"}}});
      Bookmark bookmark(name.c_str(), "http://one/", nullptr, nullptr, nullptr);

      EXPECT_EQ(DeleteRecordOnPC(category, bookmark), 0);
      expectRead(others);
      WriteFavorites(folder, {.shortcuts = {{onDisk, "http://one/"}}});
      EXPECT_EQ(ChangeRecordOnPC(category, bookmark, name.c_str(), "http://two/"), 0);
      auto changed = others;
      changed.insert({name, "http://two/"});
      expectRead(changed);

      bookmark.setUrl("http://two/");
      EXPECT_EQ(DeleteRecordOnPC(category, bookmark), 0);
      Bookmark other(name.c_str(), "http://other/", nullptr, nullptr, nullptr);
      // Without a file of its own, nothing is deleted; the failure is that bookmark's alone.
      EXPECT_EQ(DeleteRecordOnPC(category, other), 0);
      EXPECT_EQ(NamesIn(folder), before);
    }
  }
  fs::remove(FavoritesFile("News"));
  ExpectUntouched();
}

TEST_F(HostileNames, EmptyCategoryNameNeverEmptiesTheFavoritesFolder) {
  Category empty("", "");
  EXPECT_EQ(DeleteCategoryOnPC(empty), 0);
  Category dots("..", "..");
  EXPECT_EQ(DeleteCategoryOnPC(dots), 0);
  Category dot(".", ".");
  EXPECT_EQ(DeleteCategoryOnPC(dot), 0);
  ExpectUntouched();
}

} // namespace
