// GetFavorites with the shortcut stamps: an unchanged shortcut is not opened, and every kind of
// edit the listing can show is seen.
#include "conduit/desktop/favorites_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "conduit/state/shortcut_stamps.h"
#include "platform/file_faults.h"
#include "platform/path.h"
#include "tests/desktop/sync_state_literal.h"
#include "tests/support/favorites_fixture.h"
#include "tests/support/file_util.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// One reading of the Favorites folder of dir with the stamps kept in stampsPath and the snapshot
// tree, the stamps saved after it as a run saves them. The tree read into described, and the
// file names of the shortcuts it opened.
std::set<std::string> ReadWithStamps(const TempDir &dir, const std::string &stampsPath,
                                     const BookmarkTree &snapshot, FolderLiteral &described) {
  ShortcutStamps stamps;
  stamps.load(stampsPath, dir.withSeparator());
  ResetFileFaults(true);
  FavoritesFolder root(nullptr);
  EXPECT_EQ(GetFavorites(root, dir.withSeparator().c_str(), FavoritesEntries::kTold,
                         KnownShortcuts{&stamps, &snapshot}),
            0);
  std::set<std::string> opened;
  for (const std::string &name : ReadOperationNames()) {
    if (name.starts_with("open ") && name.ends_with(".url"))
      opened.insert(fs::path(name.substr(5)).filename().string());
  }
  ResetFileFaults();
  EXPECT_TRUE(stamps.save(stampsPath, dir.withSeparator()));
  described = DescribeFavoritesTree(root);
  return opened;
}

// Waits until the file system's clock has moved past the stamps' window from now, so that what
// was written before is old enough to be kept.
void WaitOutTheWindow() {
  std::this_thread::sleep_for(std::chrono::milliseconds(kStampWindowSeconds * 1000 + 200));
}

// The shortcut a.url of dir's News folder, the one many cases change.
std::string NewsShortcut(const TempDir &dir, const std::string &name) {
  return dir.path() + kPathSeparator + "News" + kPathSeparator + name + ".url";
}

// The stamps and the snapshot stand for what a read gives, and only while the listing shows the
// shortcut as it was: an edit that keeps the size, one that keeps the last-write time, a rename
// over another shortcut of the same size and time, and a rename to a new name are each read
// again; one written within the window is read until it is older.
TEST(ShortcutStamps, AnUnchangedShortcutIsNotOpenedAndEveryEditIsSeen) {
  TempDir dir;
  TempDir conduit;
  const std::string stampsPath = conduit.withSeparator() + kShortcutStampsFileName;
  WriteFavorites(dir.path(), {.shortcuts = {{"Root", "http://root/1"}},
                              .folders = {{.name = "News",
                                           .shortcuts = {{"Same size", "http://same/1"},
                                                         {"Same time", "http://time/1"},
                                                         {"Renamed", "http://renamed/1"},
                                                         {"Replaced", "http://replace/1"},
                                                         {"Moved", "http://moved/1"},
                                                         {"Kept", "http://kept/1"}}}}});
  // The snapshot that a HotSync of this folder leaves, sorted as a save sorts it.
  std::unique_ptr<BookmarkTree> snapshot =
      MakeTree({{.name = "News",
                 .bookmarks = {{"Kept", "http://kept/1"},
                               {"Moved", "http://moved/1"},
                               {"Renamed", "http://renamed/1"},
                               {"Replaced", "http://replace/1"},
                               {"Same size", "http://same/1"},
                               {"Same time", "http://time/1"}}},
                {.name = "unfiled", .bookmarks = {{"Root", "http://root/1"}}}});
  const FolderLiteral written = ReadFavorites(dir.path());
  auto expected = [&](FolderLiteral folder) {
    folder.folders[0].synchronize = 1;
    return SortedFolder(folder);
  };
  WaitOutTheWindow();

  // Without stamps every shortcut is opened; then none is.
  FolderLiteral read;
  EXPECT_EQ(ReadWithStamps(dir, stampsPath, *snapshot, read).size(), 7u);
  EXPECT_EQ(SortedFolder(read), expected(written));
  EXPECT_TRUE(ReadWithStamps(dir, stampsPath, *snapshot, read).empty());
  EXPECT_EQ(SortedFolder(read), expected(written));

  // The edits, each URL of the snapshot still its last one.
  const std::string sameSize = NewsShortcut(dir, "Same size");
  fs::file_time_type sameSizeTime = fs::last_write_time(sameSize);
  WriteWholeFile(sameSize, "[InternetShortcut]\r\nURL=http://same/2\r\n");
  fs::last_write_time(sameSize, sameSizeTime + std::chrono::seconds(1));
  const std::string sameTime = NewsShortcut(dir, "Same time");
  fs::file_time_type sameTimeTime = fs::last_write_time(sameTime);
  WriteWholeFile(sameTime, "[InternetShortcut]\r\nURL=http://time/22\r\n");
  fs::last_write_time(sameTime, sameTimeTime);
  // "Renamed" takes the place of "Replaced", which had the same size, and its last-write time.
  fs::file_time_type replacedTime = fs::last_write_time(NewsShortcut(dir, "Replaced"));
  fs::rename(NewsShortcut(dir, "Renamed"), NewsShortcut(dir, "Replaced"));
  fs::last_write_time(NewsShortcut(dir, "Replaced"), replacedTime);
  fs::rename(NewsShortcut(dir, "Moved"), NewsShortcut(dir, "Moved away"));

  FolderLiteral edited = written;
  for (ShortcutLiteral &shortcut : edited.folders[0].shortcuts) {
    if (shortcut.name == "Same size")
      shortcut.url = "http://same/2";
    if (shortcut.name == "Same time")
      shortcut.url = "http://time/22";
    if (shortcut.name == "Moved")
      shortcut.name = "Moved away";
  }
  std::erase_if(edited.folders[0].shortcuts,
                [](const ShortcutLiteral &shortcut) { return shortcut.name == "Renamed"; });
  for (ShortcutLiteral &shortcut : edited.folders[0].shortcuts) {
    if (shortcut.name == "Replaced")
      shortcut.url = "http://renamed/1";
  }
  const std::set<std::string> changed = {"Same size.url", "Same time.url", "Replaced.url",
                                         "Moved away.url"};
  EXPECT_EQ(ReadWithStamps(dir, stampsPath, *snapshot, read), changed);
  EXPECT_EQ(SortedFolder(read), expected(edited));

  // Once the snapshot holds the edits, what was written within the window before that reading
  // may be read again (natively all of it, each edit having moved the status-change time), and
  // nothing else is; once it is older, nothing is opened.
  snapshot = MakeTree({{.name = "News",
                        .bookmarks = {{"Kept", "http://kept/1"},
                                      {"Moved away", "http://moved/1"},
                                      {"Replaced", "http://renamed/1"},
                                      {"Same size", "http://same/2"},
                                      {"Same time", "http://time/22"}}},
                       {.name = "unfiled", .bookmarks = {{"Root", "http://root/1"}}}});
  std::set<std::string> again = ReadWithStamps(dir, stampsPath, *snapshot, read);
  EXPECT_TRUE(std::includes(changed.begin(), changed.end(), again.begin(), again.end()));
  EXPECT_EQ(SortedFolder(read), expected(edited));
  WaitOutTheWindow();
  ReadWithStamps(dir, stampsPath, *snapshot, read);
  EXPECT_TRUE(ReadWithStamps(dir, stampsPath, *snapshot, read).empty());
  EXPECT_EQ(SortedFolder(read), expected(edited));
}

// A shortcut written within the window of a reading is opened at the next. Stamps that the
// snapshot cannot back with a URL of the shortcut's name and hash give nothing: the shortcut is
// opened, whatever the stamps say.
TEST(ShortcutStamps, AShortcutTheSnapshotDoesNotHoldIsOpened) {
  TempDir dir;
  TempDir conduit;
  const std::string stampsPath = conduit.withSeparator() + kShortcutStampsFileName;
  WriteFavorites(dir.path(), {.shortcuts = {{"Root", "http://root/1"}}});
  std::unique_ptr<BookmarkTree> before =
      MakeTree({{.name = "unfiled", .bookmarks = {{"Root", "http://root/1"}}}});
  // Just written: its stamp is not kept, and it is opened again.
  FolderLiteral read;
  EXPECT_EQ(ReadWithStamps(dir, stampsPath, *before, read).size(), 1u);
  EXPECT_EQ(ReadWithStamps(dir, stampsPath, *before, read).size(), 1u);
  WaitOutTheWindow();
  EXPECT_EQ(ReadWithStamps(dir, stampsPath, *before, read).size(), 1u);
  // A snapshot without the bookmark, one with another URL, one with the URL under another name.
  for (const TreeState &state :
       {TreeState{{.name = "unfiled", .bookmarks = {}}},
        TreeState{{.name = "unfiled", .bookmarks = {{"Root", "http://root/2"}}}},
        TreeState{{.name = "unfiled", .bookmarks = {{"Rooted", "http://root/1"}}}},
        TreeState{{.name = "Other", .bookmarks = {{"Root", "http://root/1"}}}}}) {
    std::unique_ptr<BookmarkTree> snapshot = MakeTree(state);
    EXPECT_EQ(ReadWithStamps(dir, stampsPath, *snapshot, read),
              std::set<std::string>{"Root.url"});
    EXPECT_EQ(read, (FolderLiteral{.shortcuts = {{"Root", "http://root/1"}}}));
  }
  std::unique_ptr<BookmarkTree> snapshot =
      MakeTree({{.name = "unfiled", .bookmarks = {{"Root", "http://root/1"}}}});
  EXPECT_TRUE(ReadWithStamps(dir, stampsPath, *snapshot, read).empty());
  EXPECT_EQ(read, (FolderLiteral{.shortcuts = {{"Root", "http://root/1"}}}));
}

// A shortcut that is read, its stamp new (as after a copy of the folder), holds the texts of the
// snapshot's bookmark of its name and URL without a copy of its own; one whose URL differs holds
// its own.
TEST(ShortcutStamps, AShortcutReadAsTheSnapshotHoldsItSharesItsTexts) {
  TempDir dir;
  TempDir conduit;
  WriteFavorites(dir.path(), {.folders = {{.name = "News",
                                           .shortcuts = {{"Same", "http://same/"},
                                                         {"Edited", "http://edited/2"}}}}});
  std::unique_ptr<BookmarkTree> snapshot = MakeTree(
      {{.name = "News", .bookmarks = {{"Edited", "http://edited/1"}, {"Same", "http://same/"}}}});
  ShortcutStamps stamps;
  stamps.load(conduit.withSeparator() + kShortcutStampsFileName, dir.withSeparator());
  FavoritesFolder root(nullptr);
  ASSERT_EQ(GetFavorites(root, dir.withSeparator().c_str(), FavoritesEntries::kTold,
                         KnownShortcuts{&stamps, snapshot.get()}),
            0);
  ASSERT_EQ(root.subfolders.size(), 1u);
  const Category &news = *snapshot->categoryNamed("News");
  for (const auto &link : root.subfolders[0]->links) {
    SCOPED_TRACE(link->name());
    const bool same = std::string(link->name()) == "Same";
    const Bookmark &bookmark = *news.bookmarks[same ? 1 : 0];
    EXPECT_EQ(link->url() == bookmark.url(), same); // the same bytes, or a copy
    EXPECT_STREQ(link->url(), same ? "http://same/" : "http://edited/2");
  }
}

} // namespace
