// GetFavorites on real folders: what enters the desktop tree and what does not.
#include "conduit/desktop/favorites_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "api/hotsync_log.h"
#include "palm/hotsync_log_control.h"
#include "platform/directory.h"
#include "platform/path.h"
#include "tests/desktop/sync_state_literal.h"
#include "tests/support/favorites_fixture.h"
#include "tests/support/file_util.h"
#include "tests/support/temp_dir.h"

namespace {

FolderLiteral ReadTree(const TempDir &dir, FavoritesFolder &root) {
  EXPECT_EQ(GetFavorites(root, dir.withSeparator().c_str()), 0);
  return DescribeFavoritesTree(root);
}

// What is not read is named in the HotSync log, once for a folder and all it holds, but for
// what an excluded folder holds.
TEST(GetFavorites, ReadsTheRootAndItsDirectSubfoldersOnly) {
  TempDir dir;
  WriteFavorites(dir.path(),
                 {.shortcuts = {{"Root A", "http://a/"},
                                {"No URL", std::nullopt},
                                {"Empty", ""},
                                {"Star", "*err*"},
                                {"a%3ab", "http://colon/"}},
                  .folders = {{.name = "News",
                               .shortcuts = {{"Daily", "http://daily/"}, {"Undated", {}}},
                               .folders = {{.name = "Old",
                                            .shortcuts = {{"Older", "http://o/"}, {"Undated", {}}},
                                            .folders = {{.name = "Older still",
                                                         .shortcuts = {{"Oldest", "http://o/"}}}}}},
                               .otherFiles = {"notes.txt"}},
                              {.name = "100%25", .shortcuts = {{"x", "http://x/"}}},
                              {.name = "Private",
                               .synchronize = 0,
                               .shortcuts = {{"Bank", "http://bank/"}, {"Blank", {}}},
                               .folders = {{.name = "Archive", .shortcuts = {{"a", "http://a/"}}}}},
                              {.name = "Nothing here"},
                              {.name = "Only folders",
                               .folders = {{.name = "Deep", .shortcuts = {{"d", "http://d/"}}}}},
                              {.name = "No URLs", .synchronize = 0, .shortcuts = {{"n", {}}}},
                              {.name = "Kept", .synchronize = 7, .shortcuts = {{"k", "k:"}}},
                              {.name = "unfiled", .shortcuts = {{"u", "http://u/"}}}},
                  .otherFiles = {"readme.txt"}});

  palm::ResetHotSyncLog();
  FavoritesFolder root(nullptr);
  FolderLiteral expected{
      // "*err*" is a URL like any other; only a shortcut without one is no bookmark.
      .shortcuts = {{"Empty", ""},
                    {"Root A", "http://a/"},
                    {"Star", "*err*"},
                    {"a:b", "http://colon/"}},
      .folders = {{.name = "100%", .synchronize = 1, .shortcuts = {{"x", "http://x/"}}},
                  {.name = "Kept", .synchronize = 7, .shortcuts = {{"k", "k:"}}},
                  {.name = "News", .synchronize = 1, .shortcuts = {{"Daily", "http://daily/"}}},
                  {.name = "Private", .synchronize = 0, .shortcuts = {{"Bank", "http://bank/"}}},
                  {.name = "unfiled", .synchronize = 1, .shortcuts = {{"u", "http://u/"}}}}};
  EXPECT_EQ(ReadTree(dir, root), expected);

  // The folders without a shortcut are noted apart, with their settings.
  std::map<std::string, int> empty;
  for (const auto &folder : root.emptySubfolders) {
    EXPECT_TRUE(folder->links.empty() && folder->subfolders.empty()) << folder->name();
    empty[folder->name()] = folder->synchronize;
  }
  EXPECT_EQ(empty,
            (std::map<std::string, int>{{"No URLs", 0}, {"Nothing here", 1}, {"Only folders", 1}}));

  const std::string sep(1, kPathSeparator);
  const std::string noUrl = "Bookmark not synchronized (its shortcut has no URL): ";
  const std::string deeper = "Folder not synchronized (it is inside another folder): ";
  EXPECT_EQ(palm::HotSyncLogEntries(),
            (std::vector<palm::LogEntry>{{noUrl + "No URL.url", 22},
                                         {noUrl + "News" + sep + "Undated.url", 22},
                                         {deeper + "News" + sep + "Old", 22},
                                         {deeper + "Only folders" + sep + "Deep", 22}}));

  // A second reading within the run says none of it again.
  palm::ResetHotSyncLog();
  FavoritesFolder again(nullptr);
  ASSERT_EQ(GetFavorites(again, dir.withSeparator().c_str(), FavoritesEntries::kUntold), 0);
  EXPECT_EQ(DescribeFavoritesTree(again), expected);
  EXPECT_TRUE(palm::HotSyncLogEntries().empty());
}

TEST(GetFavorites, EmptyFolderGivesAnEmptyRoot) {
  TempDir dir;
  FavoritesFolder root(nullptr);
  EXPECT_EQ(ReadTree(dir, root), FolderLiteral{});
}

TEST(GetFavorites, ReadsUrlsOfAnyLengthWhole) {
  for (size_t length : {253u, 254u, 255u, 256u, 300u, 2000u, 5000u}) {
    TempDir dir;
    std::string url = "http://example.com/" + std::string(length - 19, 'q');
    WriteFavorites(dir.path(), {.shortcuts = {{"Long", url}},
                                .folders = {{.name = "F", .shortcuts = {{"Long", url}}}}});
    FavoritesFolder root(nullptr);
    FolderLiteral expected{
        .shortcuts = {{"Long", url}},
        .folders = {{.name = "F", .synchronize = 1, .shortcuts = {{"Long", url}}}}};
    EXPECT_EQ(ReadTree(dir, root), expected) << "length " << length;
  }
}

// Names that decode alike become one node (for shortcuts: when they hold one URL as well); the
// entry met first (in the file system's order) keeps its place and, for a folder, its
// Synchronize value; a folder of that name without shortcuts is none of its own.
TEST(GetFavorites, NamesThatDecodeAlikeBecomeOneNode) {
  TempDir dir;
  WriteFavorites(dir.path(),
                 {.shortcuts = {{"x%3ay", "http://one/"}, {"x%3Ay%00", "http://one/"}},
                  .folders = {{.name = "A", .synchronize = 0, .shortcuts = {{"a", "http://a/"}}},
                              {.name = "%41", .shortcuts = {{"b", "http://b/"}}},
                              {.name = "%41%00", .synchronize = 0}}});
  FavoritesFolder root(nullptr);
  ASSERT_EQ(GetFavorites(root, dir.withSeparator().c_str()), 0);

  std::vector<DirectoryEntry> shortcuts = FindFiles(dir.withSeparator() + "*.url");
  ASSERT_EQ(shortcuts.size(), 2u);
  ASSERT_EQ(root.links.size(), 1u);
  EXPECT_STREQ(root.links[0]->name(), "x:y");
  EXPECT_STREQ(root.links[0]->url(), "http://one/");

  std::string firstFolder;
  for (const DirectoryEntry &entry : FindFiles(dir.withSeparator() + "*.*")) {
    if (entry.isDirectory && firstFolder.empty() && entry.name != "." && entry.name != ".." &&
        entry.name != "%41%00")
      firstFolder = entry.name;
  }
  // The folder without shortcuts is the one of its name, wherever it was met, and its settings
  // do not count.
  EXPECT_TRUE(root.emptySubfolders.empty());
  ASSERT_EQ(root.subfolders.size(), 1u);
  const FavoritesFolder &folder = *root.subfolders[0];
  EXPECT_STREQ(folder.name(), "A");
  EXPECT_EQ(folder.synchronize, firstFolder == "A" ? 0 : 1);
  ASSERT_EQ(folder.links.size(), 2u);
}

// Folders whose names decode alike are read one after the other into one node: a shortcut of the
// second with the name and URL of one met before is none of its own, in either folder; one
// with the same name and another URL is another bookmark.
TEST(GetFavorites, ShortcutsOfFoldersThatDecodeAlikeAreMetOnce) {
  TempDir dir;
  // "%41" comes before "A" in the listing, and "%7x" before "t" to "v".
  WriteFavorites(
      dir.path(),
      {.folders = {{.name = "%41", .shortcuts = {{"t", "http://same/"}, {"u", "http://u/"}}},
                   {.name = "A",
                    .shortcuts = {{"%74", "http://same/"},
                                  {"%75", "http://u/"},
                                  {"t", "http://other/"},
                                  {"u", "http://u/"},
                                  {"v", "http://v/"}}}}});
  FavoritesFolder root(nullptr);
  ASSERT_EQ(GetFavorites(root, dir.withSeparator().c_str()), 0);
  ASSERT_EQ(root.subfolders.size(), 1u);
  std::vector<std::pair<std::string, std::string>> links;
  for (const auto &link : root.subfolders[0]->links)
    links.emplace_back(link->name(), link->url());
  EXPECT_EQ(
      links,
      (std::vector<std::pair<std::string, std::string>>{
          {"t", "http://same/"}, {"u", "http://u/"}, {"t", "http://other/"}, {"v", "http://v/"}}));
}

TEST(GetFavorites, KeepsTheFileSystemsOrder) {
  TempDir dir;
  WriteFavorites(dir.path(), {.shortcuts = {{"c", "3"}, {"a", "1"}, {"skip", {}}, {"b", "2"}}});
  FavoritesFolder root(nullptr);
  ASSERT_EQ(GetFavorites(root, dir.withSeparator().c_str()), 0);
  std::vector<std::string> expected;
  for (const DirectoryEntry &entry : FindFiles(dir.withSeparator() + "*.url")) {
    if (entry.name != "skip.url")
      expected.push_back(entry.name.substr(0, entry.name.size() - 4));
  }
  std::vector<std::string> names;
  for (const auto &link : root.links)
    names.push_back(link->name());
  EXPECT_EQ(names, expected);
}

// What the listing names but the conduit cannot open under that name is named in the HotSync
// log, as a shortcut without a URL is; a name the code page can spell is read.
TEST(GetFavorites, NamesInTheHotSyncLogWhatItCannotOpen) {
  namespace fs = std::filesystem;
  TempDir dir;
  const std::string shortcut = "[InternetShortcut]\r\nURL=http://x/\r\n";
  WriteWholeFile(dir / "No URL.url", "[InternetShortcut]\r\n");
#if defined(_WIN32)
  // Written through the wide calls: names outside the ANSI code page, which the ANSI listing
  // shows in another form.
  const std::string readable = "Caf\xe9";
  for (const char8_t *name : {u8"\u03a9mega.url", u8"\u65e5\u672c.url"})
    std::ofstream(fs::path(dir.path()) / name, std::ios::binary) << shortcut;
  fs::create_directory(fs::path(dir.path()) / u8"\u03a9 folder");
  std::ofstream(fs::path(dir.path()) / u8"\u03a9 folder" / "In.url", std::ios::binary) << shortcut;
#else
  // The bytes of a name are the name natively: a Latin-1 name on a UTF-8 file system opens as
  // it is listed, a link to nothing does not.
  const std::string readable = "Na\xefve";
  fs::create_symlink(dir / "nowhere", dir / "Gone.url");
  fs::create_directory(dir / "News");
  fs::create_symlink(dir / "nowhere", dir / "News/Gone too.url");
#endif
  WriteWholeFile(dir / (readable + ".url"), shortcut);

  palm::ResetHotSyncLog();
  FavoritesFolder root(nullptr);
  ASSERT_EQ(GetFavorites(root, dir.withSeparator().c_str()), 0);
  ASSERT_EQ(root.links.size(), 1u);
  EXPECT_EQ(root.links[0]->name(), readable);
  EXPECT_STREQ(root.links[0]->url(), "http://x/");

  const std::string shortcutEntry = "Bookmark not read (its file cannot be opened): ";
  const std::string noUrlEntry = "Bookmark not synchronized (its shortcut has no URL): No URL.url";
  std::vector<palm::LogEntry> expected;
#if defined(_WIN32)
  for (const DirectoryEntry &entry : FindFiles(dir.withSeparator() + "*.url")) {
    if (entry.name == "No URL.url")
      expected.push_back({noUrlEntry, kActivityWarning});
    else if (entry.name != readable + ".url")
      expected.push_back({shortcutEntry + entry.name, kActivityWarning});
  }
  for (const DirectoryEntry &entry : FindFiles(dir.withSeparator() + "*.*")) {
    if (entry.isDirectory && entry.name != "." && entry.name != "..")
      expected.push_back(
          {"Category not read (its folder cannot be opened): " + entry.name, kActivityWarning});
  }
  EXPECT_EQ(expected.size(), 4u);
#else
  expected = {{shortcutEntry + "Gone.url", kActivityWarning},
              {noUrlEntry, kActivityWarning},
              {shortcutEntry + "News/Gone too.url", kActivityWarning}};
#endif
  EXPECT_EQ(palm::HotSyncLogEntries(), expected);

  // Noted by decoded name, so that what the snapshot knows of them is not taken as deleted.
#if defined(_WIN32)
  EXPECT_EQ(root.unreadableShortcuts.size(), 2u);
  EXPECT_EQ(root.unreadableFolders.size(), 1u);
#else
  ASSERT_EQ(root.unreadableShortcuts.size(), 2u);
  EXPECT_TRUE(root.unreadableShortcuts[0].inRoot);
  EXPECT_EQ(root.unreadableShortcuts[0].linkName, "Gone");
  EXPECT_FALSE(root.unreadableShortcuts[1].inRoot);
  EXPECT_EQ(root.unreadableShortcuts[1].folderName, "News");
  EXPECT_EQ(root.unreadableShortcuts[1].linkName, "Gone too");
  EXPECT_TRUE(root.unreadableFolders.empty());
#endif
}

TEST(InsertFavorite, ReadsTheFolderSettingsOfTheFolderAsFoundOnDisk) {
  TempDir dir;
  WriteFavorites(dir.path(), {.folders = {{.name = "a%3Ab", .synchronize = 0}}});
  FavoritesFolder root(nullptr);
  std::string relative = std::string("a%3Ab") + kPathSeparator + "t%2f1.url";
  ASSERT_EQ(InsertFavorite(relative.c_str(), "t%2f1", "u", root, dir.withSeparator().c_str()), 0);
  ASSERT_EQ(InsertFavorite("r%3c", "r%3c", "v", root, dir.withSeparator().c_str()), 0);
  FolderLiteral expected{
      .shortcuts = {{"r<", "v"}},
      .folders = {{.name = "a:b", .synchronize = 0, .shortcuts = {{"t/1", "u"}}}}};
  EXPECT_EQ(DescribeFavoritesTree(root), expected);
}

} // namespace
