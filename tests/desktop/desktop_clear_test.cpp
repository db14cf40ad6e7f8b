// Clearing the Favorites folder: what goes, what stays, and what the HotSync log says of it.
#include "conduit/desktop/desktop_clear.h"

#include <gtest/gtest.h>

#include "api/hotsync_log.h"
#include "palm/hotsync_log_control.h"
#include "platform/files.h"
#include "tests/desktop/desktop_fixture.h"

namespace {

using DeleteFavoritesTest = DesktopTest;

TEST_F(DeleteFavoritesTest, DeletesShortcutsOfTheRootAndItsDirectSubfolders) {
  WriteFavoritesFolder(
      {.shortcuts = {{"a", "http://a/"}, {"locked", "http://l/"}, {"no url", {}}},
       .folders = {{.name = "News", .shortcuts = {{"x", "http://x/"}}},
                   {.name = "Private", .synchronize = 0, .shortcuts = {{"y", "http://y/"}}},
                   {.name = "Nested",
                    .shortcuts = {{"n", "http://n/"}},
                    .folders = {{.name = "Deep", .shortcuts = {{"d", "http://d/"}}}}},
                   {.name = "Empty"},
                   {.name = "Notes",
                    .shortcuts = {{"w", "http://w/"}},
                    .otherFiles = {"notes.txt"}},
                   {.name = "Held", .shortcuts = {{"h", "http://h/"}, {"kept", "http://k/"}}}},
       .otherFiles = {"readme.txt"}});
  ASSERT_TRUE(SetReadOnly(FavoritesFile("locked.url").c_str(), true));
  ASSERT_TRUE(SetReadOnly(FavoritesFile("Held/kept.url").c_str(), true));
  // The handheld's bookmarks, which the run writes next: "locked" among them, "kept" not.
  BookmarkTree tree("Bookmarks");
  tree.categories.push_back(std::make_unique<Category>("unfiled", "unfiled"));
  tree.categories.back()->bookmarks.push_back(
      std::make_unique<Bookmark>("locked", "http://l/", nullptr, nullptr, nullptr));
  palm::ResetHotSyncLog();

  DeleteFavorites(tree);

  EXPECT_EQ(
      ReadFavoritesFolder(),
      (FolderLiteral{
          .shortcuts = {{"locked", "http://l/"}},
          .folders = {{.name = "Held", .shortcuts = {{"kept", "http://k/"}}},
                      {.name = "Nested",
                       .folders = {{.name = "Deep", .shortcuts = {{"d", "http://d/"}}}}},
                      {.name = "Notes", .otherFiles = {"notes.txt"}},
                      {.name = "Private", .synchronize = 0, .shortcuts = {{"y", "http://y/"}}}},
          .otherFiles = {"readme.txt"}}));
  // Every deletion is named before it is tried, the failed ones too, by category and bookmark
  // name as DeleteRecordOnPC and DeleteCategoryOnPC name theirs; the excluded folder and the
  // folders that stay are not.
  EXPECT_EQ(LogText(), "DeleteRecordOnPC\r\nunfiled\r\na\r\n"
                       "DeleteRecordOnPC\r\nunfiled\r\nlocked\r\n"
                       "DeleteRecordOnPC\r\nunfiled\r\nno url\r\n"
                       "DeleteCategoryOnPC\r\nEmpty\r\n"
                       "DeleteRecordOnPC\r\nHeld\r\nh\r\n"
                       "DeleteRecordOnPC\r\nHeld\r\nkept\r\n"
                       // The one that stays and that the handheld lacks: the sides differ,
                       // which the logs tell.
                       "NotCarried\r\ndeleted on the desktop\r\nits shortcut is read-only\r\n"
                       "DeleteRecordOnPC\r\nNested\r\nn\r\n"
                       "DeleteRecordOnPC\r\nNews\r\nx\r\n"
                       "DeleteCategoryOnPC\r\nNews\r\n"
                       "DeleteRecordOnPC\r\nNotes\r\nw\r\n");
  ASSERT_EQ(palm::HotSyncLogEntries().size(), 1u);
  EXPECT_EQ(palm::HotSyncLogEntries()[0].text,
            "Bookmark not deleted on the desktop (its shortcut is read-only): Held, kept");
  EXPECT_EQ(palm::HotSyncLogEntries()[0].activity, kActivityWarning);
  SetReadOnly(FavoritesFile("locked.url").c_str(), false);
  SetReadOnly(FavoritesFile("Held/kept.url").c_str(), false);
}

TEST_F(DeleteFavoritesTest, LeavesAnEmptyFavoritesFolderEmpty) {
  DeleteFavorites(BookmarkTree("Bookmarks"));
  EXPECT_EQ(ReadFavoritesFolder(), FolderLiteral{});
}

} // namespace
