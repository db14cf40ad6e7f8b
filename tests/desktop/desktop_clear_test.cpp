// Clearing the Favorites folder: what goes and what stays.
#include "conduit/desktop/desktop_clear.h"

#include <gtest/gtest.h>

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

  DeleteFavorites();

  EXPECT_EQ(
      ReadFavoritesFolder(),
      (FolderLiteral{.shortcuts = {{"locked", "http://l/"}},
                     .folders = {{.name = "Held", .shortcuts = {{"kept", "http://k/"}}},
                                 {.name = "Nested",
                                  .folders = {{.name = "Deep", .shortcuts = {{"d", "http://d/"}}}}},
                                 {.name = "Notes", .otherFiles = {"notes.txt"}},
                                 {.name = "Private", .synchronize = 0}},
                     .otherFiles = {"readme.txt"}}));
  EXPECT_EQ(LogText(), "");
}

TEST_F(DeleteFavoritesTest, LeavesAnEmptyFavoritesFolderEmpty) {
  DeleteFavorites();
  EXPECT_EQ(ReadFavoritesFolder(), FolderLiteral{});
}

} // namespace
