// The settings window's state without a view: the mappings, the scroll table, construction
// from a Favorites folder, the window over the folder list, the keys that move over it, and what
// OK writes.
#include "conduit/settings/settings_dialog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <unistd.h>
#endif

#include "conduit/settings/config_exports.h"
#include "platform/favorites_redirection.h"
#include "platform/files.h"
#include "platform/hidden_attribute.h"
#include "platform/path.h"
#include "platform/profile.h"
#include "tests/support/favorites_fixture.h"
#include "tests/support/file_util.h"
#include "tests/support/temp_dir.h"

namespace {

// Drives the settings dialog's logic directly, with no window on the screen. The first tests check
// pure functions that map values; the rest redirect the Favorites lookup to a temporary folder,
// fill it, and only then construct a SettingsDialog, because construction is what reads the
// folders. From there a test moves the window of ten slots over the list, hands ticks back by
// slot, and calls confirm, which writes each folder's desktop.ini. The results are read back from
// the files themselves, along with their hidden attribute.
TEST(SyncActionMapping, ShowsAndReturnsTheTablesValues) {
  struct Row {
    int32_t current, shown, returned;
  };
  // The way there and back is not an identity. 0 and 1 share choice 0, so 1 comes back as 0.
  // Whatever has no choice of its own falls to choice 3, which returns 6: 5 becomes 3 and then 6,
  // and so do -1 and INT32_MIN.
  const Row rows[] = {
      {0, 0, 0}, {1, 0, 0}, {2, 2, 2},  {3, 1, 3},
      {5, 3, 6}, {6, 3, 6}, {-1, 3, 6}, {INT32_MIN, 3, 6},
  };
  for (const Row &row : rows) {
    EXPECT_EQ(ChoiceOfSyncAction(row.current), row.shown) << row.current;
    EXPECT_EQ(SyncActionOfChoice(ChoiceOfSyncAction(row.current)), row.returned) << row.current;
  }
  // A choice outside 0 to 3 is answered like the last one, so a caller gets a usable action even
  // for a number no button has.
  EXPECT_EQ(SyncActionOfChoice(7), 6);
  EXPECT_EQ(SyncActionOfChoice(-1), 6);
  // With the same text and choice in both calls, the flag alone decides between 1 and 2.
  EXPECT_EQ(PreferenceKindOf(HotSyncActionDialog{"", 0, true}), 1);
  EXPECT_EQ(PreferenceKindOf(HotSyncActionDialog{"", 0, false}), 2);
}

TEST(ScrollTable, MovesByLinesAndPagesOfFiveWithinTheLimit) {
  struct Row {
    int32_t code, pos, thumb;
    std::optional<int32_t> next;
  };
  // The largest offset that still fills the ten slots: 25 folders less 10.
  const int32_t limit = 15; // 25 folders
  // Lines move by one and pages by five, then the result is held between 0 and the limit: a page
  // down from 12 would be 17 and stops at 15, a page up from 3 stops at 0. The two thumb codes
  // ignore pos and take the thumb's value. The end code and an unknown code give no position at
  // all, which a caller can tell from a move to 0.
  const Row rows[] = {
      {.code = kScrollLineUp, .pos = 0, .thumb = 0, .next = 0},
      {.code = kScrollLineUp, .pos = 7, .thumb = 0, .next = 6},
      {.code = kScrollLineDown, .pos = 14, .thumb = 0, .next = 15},
      {.code = kScrollLineDown, .pos = 15, .thumb = 0, .next = 15},
      {.code = kScrollPageUp, .pos = 3, .thumb = 0, .next = 0},
      {.code = kScrollPageUp, .pos = 12, .thumb = 0, .next = 7},
      {.code = kScrollPageDown, .pos = 0, .thumb = 0, .next = 5},
      {.code = kScrollPageDown, .pos = 12, .thumb = 0, .next = 15},
      {.code = kScrollThumbPosition, .pos = 2, .thumb = 9, .next = 9},
      {.code = kScrollThumbTrack, .pos = 2, .thumb = 11, .next = 11},
      {.code = kScrollTop, .pos = 9, .thumb = 0, .next = 0},
      {.code = kScrollBottom, .pos = 0, .thumb = 0, .next = 15},
      {.code = kScrollEnd, .pos = 4, .thumb = 0, .next = std::nullopt},
      {.code = 99, .pos = 4, .thumb = 0, .next = std::nullopt},
  };
  for (const Row &row : rows)
    EXPECT_EQ(NewScrollPosition(row.code, row.pos, limit, row.thumb), row.next)
        << "code " << row.code << " from " << row.pos;
}

TEST(ConduitInfoRequest, CopiesTheUserNameWithinItsField) {
  ConfigurationRecord record;
  std::memset(&record, 0, sizeof record);
  record.creator = 0x57545259;
  record.userId = 42;
  std::strcpy(record.userName, "Ann");
  ConduitInfoRequest request = MakeConduitInfoRequest(record);
  EXPECT_EQ(request.formatVersion, 1u);
  EXPECT_EQ(request.recordSize, 80u);
  EXPECT_EQ(request.creator, 0x57545259u);
  EXPECT_EQ(request.userId, 42u);
  EXPECT_STREQ(request.userName, "Ann");

  // With no terminator in the source, the copy has to stop after 63 characters and add its own.
  // Otherwise the name would run on into whatever follows the field.
  std::memset(record.userName, 'n', sizeof record.userName); // no NUL in its 64 bytes
  request = MakeConduitInfoRequest(record);
  EXPECT_EQ(std::string(request.userName), std::string(63, 'n'));
}

// A Favorites folder of the test's own that the shell's lookup answers while it lives.
class SettingsDialogTest : public ::testing::Test {
protected:
  // The lookup is redirected before any test body runs, so a dialog constructed there reads the
  // temporary folder and never the user's real favorites.
  void SetUp() override { ASSERT_TRUE(redirection.redirect(favorites.path())); }

  // Writes folders into the Favorites folder.
  void Write(const std::vector<FolderLiteral> &folders) {
    WriteFavorites(favorites.path(), FolderLiteral{.folders = folders});
  }
  // n empty folders "F00", "F01", ... without desktop.ini.
  void WriteNumbered(int n) {
    std::vector<FolderLiteral> folders;
    // The leading zero keeps the order by name equal to the order by number, so slot and offset
    // arithmetic can be checked by name: F09 comes before F10, where F9 would come after it.
    for (int i = 0; i < n; ++i)
      folders.push_back({.name = (i < 10 ? "F0" : "F") + std::to_string(i)});
    Write(folders);
  }
  std::string SettingsFile(const std::string &folder) const {
    return favorites / folder + kPathSeparator + "desktop.ini";
  }
  std::string SynchronizeValue(const std::string &folder) const {
    // The default is a text the dialog does not write, so a missing file or key cannot pass for a
    // saved 0 or 1.
    return ReadProfileText("Web Tray", "Synchronize", "(none)", SettingsFile(folder).c_str());
  }
  // The names shown in the ten slots, empty for a hidden slot.
  static std::vector<std::string> Shown(const SettingsDialog &dialog) {
    std::vector<std::string> names;
    for (size_t slot = 0; slot < kFolderSlots; ++slot) {
      // Slots from shownSlots() on are not asked for; with three folders, slots 3 to 9 give empty
      // names.
      const FolderChoice *folder = slot < dialog.shownSlots() ? dialog.folderInSlot(slot) : nullptr;
      names.push_back(folder ? folder->name : "");
    }
    return names;
  }
  static SlotStates Ticks(const SettingsDialog &dialog) {
    // Plays the part of the check boxes: any value but 0 counts as ticked, and slots without a
    // folder stay unticked.
    SlotStates ticked{};
    for (size_t slot = 0; slot < dialog.shownSlots(); ++slot)
      ticked[slot] = dialog.folderInSlot(slot)->synchronize != 0;
    return ticked;
  }

  TempDir favorites;
  // Declared after the folder and so destroyed before it: the redirection ends while its target
  // still exists.
  FavoritesRedirection redirection;
};

TEST_F(SettingsDialogTest, ReadsTheDirectSubfoldersWithTheirValues) {
  // The folders are written out of order to show the sorting. The one inside Work must not appear,
  // since only direct subfolders count, and neither must the loose file added below.
  Write({{.name = "News", .synchronize = 0},
         {.name = "Plain"},
         {.name = "Work", .synchronize = 7, .folders = {{.name = "Deeper", .synchronize = 0}}},
         {.name = "Caf%E9"}});
  WriteWholeFile(favorites / "Loose.url", "[InternetShortcut]\r\nURL=http://example.com/\r\n");
  // A desktop.ini without the conduit's section has to count the same as no desktop.ini.
  WriteWholeFile(favorites / "Plain" + kPathSeparator + "desktop.ini", "[Other]\r\nA=1\r\n");
  // The working directory belongs to the whole process, so constructing a dialog must leave it as
  // it was.
  char before[1024];
  ASSERT_TRUE(GetWorkingDirectory(before, sizeof before));

  SettingsDialog dialog;
  ASSERT_EQ(dialog.folderStatus(), kFoldersReady);
  EXPECT_EQ(dialog.favoritesPath(), favorites.withSeparator());
  std::vector<std::string> names;
  std::vector<int32_t> values;
  for (const FolderChoice &folder : dialog.folders()) {
    names.push_back(folder.name);
    values.push_back(folder.synchronize);
  }
  // The enumeration's order: by name, letters folded to upper case.
  EXPECT_EQ(names, (std::vector<std::string>{"Caf%E9", "News", "Plain", "Work"}));
  // In the order of the names: Caf%E9 has no file and Plain has no such section, so both get the
  // default 1, News keeps its 0, and the 7 of Work is kept as read, not reduced to 1.
  EXPECT_EQ(values, (std::vector<int32_t>{1, 0, 1, 7}));
  char after[1024];
  ASSERT_TRUE(GetWorkingDirectory(after, sizeof after));
  EXPECT_STREQ(before, after);
  EXPECT_EQ(dialog.windowOffset(), 0);
}

TEST_F(SettingsDialogTest, AMissingFavoritesFolderIsNotLocated) {
  // The redirection of SetUp is replaced before the dialog is constructed; a later change would
  // not reach a list already read.
  ASSERT_TRUE(redirection.redirect(favorites / "missing"));
  SettingsDialog dialog;
  EXPECT_EQ(dialog.folderStatus(), kFavoritesNotLocated);
  EXPECT_TRUE(dialog.folders().empty());
}

TEST_F(SettingsDialogTest, AFavoritesFolderThatCannotBeEnteredIsNotAccessible) {
  std::string folder = favorites / "locked";
#if defined(_WIN32)
  // The shell answers a file as readily as a folder; the working directory cannot be one.
  WriteWholeFile(folder, "not a folder");
#else
  if (geteuid() == 0)
    GTEST_SKIP() << "root enters every folder";
  ASSERT_TRUE(MakeDirectory(folder.c_str()));
  // The folder exists and can be located but not entered, which has to give a status different
  // from that of a missing one.
  std::filesystem::permissions(folder, std::filesystem::perms::none);
#endif
  ASSERT_TRUE(redirection.redirect(folder));
  char before[1024];
  ASSERT_TRUE(GetWorkingDirectory(before, sizeof before));
  SettingsDialog dialog;
  EXPECT_EQ(dialog.folderStatus(), kFavoritesNotAccessible);
  char after[1024];
  ASSERT_TRUE(GetWorkingDirectory(after, sizeof after));
  // A failed attempt to enter the folder must also leave the working directory unchanged.
  EXPECT_STREQ(before, after);
#if !defined(_WIN32)
  // Gives the access back so that cleaning up the temporary folder can enter it.
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
#endif
}

TEST_F(SettingsDialogTest, ShowsUpToTenFoldersAndScrollsOverTheRest) {
  struct Row {
    int folders;
    size_t shown;
    bool scrollBar;
    int32_t limit;
  };
  // Ten folders fill the slots exactly and need no scroll bar; the eleventh brings it. The limit
  // is the folder count less 10 and never below 0: 11 gives 1 and 25 gives 15.
  const Row rows[] = {{.folders = 0, .shown = 0, .scrollBar = false, .limit = 0},
                      {.folders = 3, .shown = 3, .scrollBar = false, .limit = 0},
                      {.folders = 10, .shown = 10, .scrollBar = false, .limit = 0},
                      {.folders = 11, .shown = 10, .scrollBar = true, .limit = 1},
                      {.folders = 25, .shown = 10, .scrollBar = true, .limit = 15}};
  for (const Row &row : rows) {
    TempDir folder;
    ASSERT_TRUE(redirection.redirect(folder.path()));
    std::vector<FolderLiteral> folders;
    for (int i = 0; i < row.folders; ++i)
      folders.push_back({.name = (i < 10 ? "F0" : "F") + std::to_string(i)});
    WriteFavorites(folder.path(), FolderLiteral{.folders = folders});
    SettingsDialog dialog;
    ASSERT_EQ(dialog.folderStatus(), kFoldersReady);
    EXPECT_EQ(dialog.shownSlots(), row.shown) << row.folders;
    EXPECT_EQ(dialog.hasScrollBar(), row.scrollBar) << row.folders;
    EXPECT_EQ(dialog.scrollLimit(), row.limit) << row.folders;
  }
}

TEST_F(SettingsDialogTest, TheWindowShowsTheFoldersFromItsOffset) {
  WriteNumbered(25);
  SettingsDialog dialog;
  dialog.setWindowOffset(dialog.scrollLimit());
  EXPECT_EQ(Shown(dialog), (std::vector<std::string>{"F15", "F16", "F17", "F18", "F19", "F20",
                                                     "F21", "F22", "F23", "F24"}));
  // An offset out of range is moved to the nearest end, not refused, so the slots stay filled.
  dialog.setWindowOffset(99);
  EXPECT_EQ(dialog.windowOffset(), 15);
  dialog.setWindowOffset(-3);
  EXPECT_EQ(dialog.windowOffset(), 0);
}

TEST_F(SettingsDialogTest, ListKeysMoveTheFocusAndTheWindowAsTheScrollBarPagesIt) {
  struct Row {
    int folders;
    int32_t offset;
    size_t slot;
    ListKey key;
    ListFocus after;
  };
  // Offset plus slot is the folder's index, and a key moves that index within the list. Page down
  // from offset 12, slot 3 is index 15: it moves to 20, the window stops at 15, and so the focus
  // lands on slot 5. From offset 15, slot 7 the index 22 would become 27 and is held at 24, slot
  // 9. Page up from offset 3, slot 1 would be -1 and ends at offset 0, slot 0.
  const Row rows[] = {
      // A row at a time: within the ten boxes the window stays, at the edges it moves a row.
      {.folders = 25, .offset = 0, .slot = 3, .key = ListKey::Down, .after = {0, 4}},
      {.folders = 25, .offset = 0, .slot = 9, .key = ListKey::Down, .after = {1, 9}},
      {.folders = 25, .offset = 15, .slot = 9, .key = ListKey::Down, .after = {15, 9}},
      {.folders = 25, .offset = 5, .slot = 0, .key = ListKey::Up, .after = {4, 0}},
      {.folders = 25, .offset = 5, .slot = 6, .key = ListKey::Up, .after = {5, 5}},
      {.folders = 25, .offset = 0, .slot = 0, .key = ListKey::Up, .after = {0, 0}},
      // A page is the scroll bar's five; where the window stops the focus goes on to the end.
      {.folders = 25, .offset = 0, .slot = 0, .key = ListKey::PageDown, .after = {5, 0}},
      {.folders = 25, .offset = 12, .slot = 3, .key = ListKey::PageDown, .after = {15, 5}},
      {.folders = 25, .offset = 15, .slot = 7, .key = ListKey::PageDown, .after = {15, 9}},
      {.folders = 25, .offset = 10, .slot = 9, .key = ListKey::PageUp, .after = {5, 9}},
      {.folders = 25, .offset = 3, .slot = 1, .key = ListKey::PageUp, .after = {0, 0}},
      {.folders = 25, .offset = 7, .slot = 4, .key = ListKey::Home, .after = {0, 0}},
      {.folders = 25, .offset = 7, .slot = 4, .key = ListKey::End, .after = {15, 9}},
      // Without a scroll bar only the focus moves, never out of the list.
      {.folders = 3, .offset = 0, .slot = 2, .key = ListKey::Down, .after = {0, 2}},
      {.folders = 3, .offset = 0, .slot = 0, .key = ListKey::PageDown, .after = {0, 2}},
      {.folders = 3, .offset = 0, .slot = 1, .key = ListKey::End, .after = {0, 2}},
      {.folders = 3, .offset = 0, .slot = 2, .key = ListKey::Home, .after = {0, 0}},
      {.folders = 0, .offset = 0, .slot = 0, .key = ListKey::Down, .after = {0, 0}},
  };
  // One folder tree for each count, kept for the whole loop: these rows only read, so they can
  // share it.
  std::map<int, std::unique_ptr<TempDir>> folders;
  for (const Row &row : rows) {
    // The first use of a count inserts a null pointer, which the check below takes as the sign to
    // create the folders.
    std::unique_ptr<TempDir> &folder = folders[row.folders];
    if (!folder) {
      folder = std::make_unique<TempDir>();
      std::vector<FolderLiteral> numbered;
      for (int i = 0; i < row.folders; ++i)
        numbered.push_back({.name = (i < 10 ? "F0" : "F") + std::to_string(i)});
      WriteFavorites(folder->path(), FolderLiteral{.folders = numbered});
    }
    ASSERT_TRUE(redirection.redirect(folder->path()));
    SettingsDialog dialog;
    dialog.setWindowOffset(row.offset);
    ListFocus after = dialog.focusAfter(row.key, row.slot);
    EXPECT_EQ(after, row.after) << row.folders << " folders, key " << static_cast<int>(row.key)
                                << " on slot " << row.slot << " at " << row.offset << ": went to "
                                << after.offset << "+" << after.slot;
    EXPECT_EQ(dialog.windowOffset(), row.offset) << "moveWindow moves it, not focusAfter";
  }
}

TEST_F(SettingsDialogTest, AnUntickedFolderScrolledAwayAndBackIsWrittenUnticked) {
  WriteNumbered(11);
  SettingsDialog dialog;
  SlotStates ticked = Ticks(dialog);
  ticked[0] = false; // F00
  // Ticks are known by slot only, so they must be saved before the window moves. After the move
  // slot 0 stands for F01, and the untick would land on the wrong folder.
  dialog.saveWindow(ticked, kFolderSlots);
  dialog.setWindowOffset(1);
  EXPECT_EQ(Shown(dialog).back(), "F10");
  // F00 is outside the window now. Saving the ten visible slots must leave its stored value alone.
  dialog.saveWindow(Ticks(dialog), kFolderSlots);
  dialog.setWindowOffset(0);
  // The ticks are taken anew from the dialog, as a view would redraw its boxes; the older array
  // would not show what the list remembers.
  ticked = Ticks(dialog);
  EXPECT_FALSE(ticked[0]);
  EXPECT_TRUE(ticked[1]);

  EXPECT_TRUE(dialog.confirm(ticked).empty());
  EXPECT_EQ(SynchronizeValue("F00"), "0");
  // Folders that had no desktop.ini get one with the default written out, and the new file is
  // hidden. F10, outside the window at the time of the confirm, is written too.
  for (int i = 1; i < 11; ++i) {
    std::string name = (i < 10 ? "F0" : "F") + std::to_string(i);
    EXPECT_EQ(SynchronizeValue(name), "1") << name;
    bool hidden = false;
    EXPECT_TRUE(ReadHiddenAttribute(SettingsFile(name).c_str(), hidden));
    EXPECT_TRUE(hidden) << name;
  }
}

TEST_F(SettingsDialogTest, OkKeepsOtherSettingsAndAHiddenFileHidden) {
  Write({{.name = "Kept", .synchronize = 1}, {.name = "Fresh"}});
  // Replaces the file made above with one that holds a section of another owner, to show that only
  // the Synchronize value changes.
  WriteWholeFile(SettingsFile("Kept"), "[.ShellClassInfo]\r\nIconIndex=3\r\n[Web Tray]\r\n"
                                       "Synchronize=1\r\n");
  // Hidden before the dialog is confirmed, so the write has to work on a hidden file and leave it
  // hidden.
  ASSERT_TRUE(HideFile(SettingsFile("Kept").c_str()));
  SettingsDialog dialog;
  SlotStates ticked = Ticks(dialog);
  ticked[1] = false; // "Kept", after "Fresh"
  EXPECT_TRUE(dialog.confirm(ticked).empty());
  // The whole text is compared, so a lost line, a changed order or a second section would fail
  // here.
  EXPECT_EQ(ReadWholeFile(SettingsFile("Kept")),
            "[.ShellClassInfo]\r\nIconIndex=3\r\n[Web Tray]\r\nSynchronize=0\r\n");
  EXPECT_EQ(SynchronizeValue("Fresh"), "1");
  for (const char *name : {"Kept", "Fresh"}) {
    bool hidden = false;
    EXPECT_TRUE(ReadHiddenAttribute(SettingsFile(name).c_str(), hidden));
    EXPECT_TRUE(hidden) << name;
  }
}

TEST_F(SettingsDialogTest, OkWithoutFoldersWritesNothing) {
  SettingsDialog dialog;
  EXPECT_TRUE(dialog.confirm(SlotStates{}).empty());
  EXPECT_TRUE(std::filesystem::is_empty(favorites.path()));
}

TEST_F(SettingsDialogTest, OkNamesTheFoldersItCouldNotWriteAndWritesTheOthers) {
  Write({{.name = "Gone"}, {.name = "Locked", .synchronize = 0}, {.name = "Stays"}});
  WriteWholeFile(SettingsFile("Locked"), "[Web Tray]\r\nSynchronize=0\r\n");
  ASSERT_TRUE(SetReadOnly(SettingsFile("Locked").c_str(), true));
  SettingsDialog dialog;
  // Removed after the dialog has listed it, so confirm still holds an entry for a folder that no
  // longer exists.
  std::filesystem::remove_all(favorites / "Gone");
  std::vector<std::string> unsaved = dialog.confirm(Ticks(dialog));
  // The names come in the order of the list. Locked is named although its file already holds the 0
  // that was to be written: a failed write is reported even when the value would not have changed.
  EXPECT_EQ(unsaved, (std::vector<std::string>{"Gone", "Locked"}));
  EXPECT_FALSE(std::filesystem::exists(favorites / "Gone")) << "no folder is made again";
  // Starts as true, so the check below passes only if the attribute was really read as not hidden.
  bool hidden = true;
  EXPECT_TRUE(ReadHiddenAttribute(SettingsFile("Locked").c_str(), hidden));
  EXPECT_FALSE(hidden) << "a file that was not written is not hidden either";
  EXPECT_EQ(SynchronizeValue("Stays"), "1");
  EXPECT_EQ(DescribeUnsavedFolders(unsaved),
            "The choice for these favorites folders could not be saved:\nGone\nLocked");
  // Windows does not delete read-only files, so the attribute is taken off before the temporary
  // folder is cleaned up.
  SetReadOnly(SettingsFile("Locked").c_str(), false);
}

TEST_F(SettingsDialogTest, EachFolderThatCannotBeWrittenIsNamedAndEveryOtherIsWritten) {
  const std::vector<std::string> names = {"A", "B", "C", "D"};
  // The failure is tried at each place in the list, first and last included, to show that confirm
  // goes on after a folder it cannot write.
  for (size_t failing = 0; failing < names.size(); ++failing) {
    TempDir folder;
    ASSERT_TRUE(redirection.redirect(folder.path()));
    std::vector<FolderLiteral> folders;
    for (const std::string &name : names)
      folders.push_back({.name = name, .synchronize = 1});
    WriteFavorites(folder.path(), FolderLiteral{.folders = folders});
    std::string locked = folder / names[failing] + kPathSeparator + "desktop.ini";
    ASSERT_TRUE(SetReadOnly(locked.c_str(), true));

    SettingsDialog dialog;
    // All four start at 1 and are unticked here, so 0 in a file proves that it was written. With B
    // failing, A, C and D read 0 and are hidden, while B still reads 1 and is not.
    EXPECT_EQ(dialog.confirm(SlotStates{}), std::vector<std::string>{names[failing]});
    for (size_t i = 0; i < names.size(); ++i) {
      std::string file = folder / names[i] + kPathSeparator + "desktop.ini";
      bool hidden = false;
      ASSERT_TRUE(ReadHiddenAttribute(file.c_str(), hidden));
      EXPECT_EQ(ReadProfileText("Web Tray", "Synchronize", "", file.c_str()),
                i == failing ? "1" : "0")
          << names[i] << " with " << names[failing] << " failing";
      EXPECT_EQ(hidden, i != failing) << names[i] << " with " << names[failing] << " failing";
    }
    SetReadOnly(locked.c_str(), false);
  }
}

} // namespace
