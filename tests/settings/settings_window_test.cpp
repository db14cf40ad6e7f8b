// The Win32 windows of "Web Tray.dll" under wine on a virtual display, driven as a user would
// drive them: the settings window over Favorites folders of the test's own, its scroll bar, its
// keys and wheel and "Sync Settings", the HotSync action dialog, where the windows open, the
// warning boxes, and what OK leaves on disk, down to the next HotSync.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "api/config_records.h"
#include "conduit/settings/settings_resources.h"
#include "palm/host_environment.h"
#include "platform/favorites_redirection.h"
#include "platform/profile.h"
#include "tests/settings/conduit_library.h"
#include "tests/settings/window_driver.h"
#include "tests/support/favorites_fixture.h"
#include "tests/support/file_util.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

using CfgConduitFunction = int32_t(__cdecl *)(int32_t, ConfigurationRecord *, const uint32_t *);
using ConfigureConduitFunction = int32_t(__cdecl *)(PreferenceRecord *);

// The captions are how the tests find the windows: WaitForDialog waits for them, and FindWindowA
// uses the first two to show that a window is not open.
constexpr const char *kSettingsCaption = "Web Tray Settings";
constexpr const char *kActionCaption = "Change HotSync Action";
constexpr const char *kErrorCaption = "Web Tray Conduit Error";
// CfgConduit takes the size by address. A constant of the namespace has static storage, so the
// pointer stays valid as long as the dialog's thread runs.
constexpr uint32_t kRecordSize = sizeof(ConfigurationRecord);
// The ids of a message box's text and, in wine's message box, of its icon.
constexpr int kMessageBoxText = 0xFFFF;
constexpr int kWineMessageBoxIcon = 0x0440;

// The ten boxes have consecutive ids from IDC_FOLDER_FIRST on. A slot is a place in the window,
// not a folder: with the list at position 15, slot 9 shows folder 24.
int SlotId(int slot) {
  return IDC_FOLDER_FIRST + slot;
}

// The padding makes the order by name the same as the order by number, up to 99: without it F10
// would sort before F2.
std::string Numbered(int i) {
  return (i < 10 ? "F0" : "F") + std::to_string(i);
}

// The focus and the window after a step of the keyboard: the folder in focus is the one at
// pos + slot.
struct ListAt {
  // Of 25 folders the last is F24 at {15, 9}: the position goes from 0 to 25 - 10 = 15 and the
  // slot from 0 to 9.
  int pos, slot;
};

// A test writes its folders, starts CfgConduit on a second thread, drives the windows from its own
// thread and closes them, then takes run->result(). The record is shared with the second thread,
// so it is set before the start and read only after result().
class SettingsWindowTest : public ::testing::Test {
protected:
  // Redirects the Favorites folder and prepares the record before a window can open. A failed
  // ASSERT here makes GoogleTest skip the test's body, so no test calls a null function pointer.
  void SetUp() override {
    ASSERT_TRUE(library.loaded());
    cfgConduit = library.entry<CfgConduitFunction>("CfgConduit");
    configureConduit = library.entry<ConfigureConduitFunction>("ConfigureConduit");
    ASSERT_TRUE(cfgConduit && configureConduit);
    ASSERT_TRUE(redirection.redirect(favorites.path()));
    // The fill makes untouched fields recognisable: a 32-bit field that CfgConduit leaves alone
    // still reads 0x5a5a5a5a. The input fields are set after it, as it would overwrite them.
    std::memset(&record, 0x5a, sizeof record);
    record.formatVersion = 1;
    std::strcpy(record.userName, "Ann");
    record.currentAction = 0;
  }

  // Empty folders F00, F01, ... (each with a shortcut when withShortcuts).
  void WriteNumbered(int n, bool withShortcuts = false) {
    std::vector<FolderLiteral> folders;
    for (int i = 0; i < n; ++i) {
      // No synchronize value is given, so these folders start without a desktop.ini.
      // CancelAfterChangesWritesNothing relies on that.
      FolderLiteral folder{.name = Numbered(i)};
      if (withShortcuts)
        folder.shortcuts = {{.name = "Site " + std::to_string(i),
                             .url = "http://example.com/" + std::to_string(i)}};
      folders.push_back(folder);
    }
    WriteFavorites(favorites.path(), FolderLiteral{.folders = folders});
  }
  // The / binds before the +, so the file's name is appended to the folder's full path. The path
  // is always under the member favorites, even when a test has redirected the Favorites folder
  // elsewhere.
  std::string SettingsFile(const std::string &folder) const {
    return favorites / folder + "\\desktop.ini";
  }
  // The fallback "(none)" keeps a missing value apart from both "0" and "1".
  std::string SynchronizeValue(const std::string &folder) const {
    return ReadProfileText("Web Tray", "Synchronize", "(none)", SettingsFile(folder).c_str());
  }
  // For a missing file GetFileAttributesA returns INVALID_FILE_ATTRIBUTES, which has every bit
  // set, FILE_ATTRIBUTE_HIDDEN too. The tests therefore check SynchronizeValue of the same folder
  // as well, which shows that the file is there.
  DWORD Attributes(const std::string &folder) const {
    return GetFileAttributesA(SettingsFile(folder).c_str());
  }
  // The names in the ten slots, "" for a hidden slot.
  static std::vector<std::string> Slots(HWND window) {
    // The result always has ten entries, so one comparison with NumberedRange checks the names,
    // their order and which boxes are hidden.
    std::vector<std::string> names;
    for (int slot = 0; slot < 10; ++slot)
      names.push_back(IsControlVisible(window, SlotId(slot)) ? ControlText(window, SlotId(slot))
                                                             : "");
    return names;
  }
  // What Slots should return for count folders from first on: NumberedRange(0, 3) is F00, F01, F02
  // and seven empty strings. A count above ten could never match, as Slots returns ten entries.
  static std::vector<std::string> NumberedRange(int first, int count) {
    std::vector<std::string> names;
    for (int i = first; i < first + count; ++i)
      names.push_back(Numbered(i));
    while (names.size() < 10)
      names.push_back("");
    return names;
  }
  // A handheld and the conduit's registration for the HotSyncs of hotsync.exe.
  void PrepareHotSync() {
    // Has to run before a test's own sync or configure commands. The id WTRY and the name given
    // here come back in the lines the tests look for, such as "WTRY Web Tray: synchronize".
    std::filesystem::create_directories(handheld);
    Hotsync({"handheld", "init", handheld});
    Hotsync({"conduits", "register", "WTRY", "Web Tray.dll", "--remote-db", "WebTrayDBMain",
             "--local-file", "WebTray.txt", "--name", "Web Tray"});
  }
  // Runs hotsync.exe with the test's data folder and expects success; its stdout.
  std::string Hotsync(std::vector<std::string> words) {
    // The option goes before the command: {"sync", ...} becomes {"--data", data, "sync", ...}. The
    // vector is taken by value, so the caller's list can be used for a second run.
    words.insert(words.begin(), {"--data", data});
    ProgramResult result = RunHotSync(words, scratch.path());
    // EXPECT rather than ASSERT, as GoogleTest's ASSERT macros work only in functions that return
    // void. The output is still returned after a failure.
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    return result.out;
  }
  // Unticks the second folder, then chooses "Handheld overwrites desktop" through "Sync
  // Settings".
  static void UntickSecondAndChooseHandheldOverwrites(HWND window) {
    // A click toggles the box, so this unticks only a folder that was ticked when the window
    // opened.
    ClickBox(window, SlotId(1));
    PressButton(window, IDC_SYNC_SETTINGS);
    HWND action = WaitForDialog(kActionCaption);
    ASSERT_NE(action, nullptr);
    ClickBox(action, IDC_ACTION_HANDHELD_OVERWRITES);
    // Waits until the action dialog has gone, so that the caller's next press meets the settings
    // window alone. The settings window stays open; its OK or Cancel decides whether the choices
    // count.
    Close(action, IDOK);
  }
  // Starts CfgConduit on a thread of its own.
  std::unique_ptr<DialogThread> StartCfgConduit() {
    // CfgConduit returns only once its windows are closed, so on the test's own thread nothing
    // could press their buttons. The lambda uses the fixture's record and function pointer, so the
    // call must end before the fixture goes.
    return std::make_unique<DialogThread>([this] { return cfgConduit(0, &record, &kRecordSize); });
  }
  // Opens the settings window over 25 folders and brings the keyboard's focus from OK, the
  // dialog's default, to the first box: Tab past Cancel and "Sync Settings" (the scroll bar is
  // no tab stop). The window, or null.
  HWND OpenOnTheFirstOfTwentyFive(std::unique_ptr<DialogThread> &run) {
    // The caller owns run because it still needs result() after the window has closed. Null means
    // either that no window opened or that the focus did not reach the first box.
    WriteNumbered(25);
    run = StartCfgConduit();
    HWND window = WaitForDialog(kSettingsCaption);
    if (window == nullptr)
      return nullptr;
    // PressKey names no window, so the keys go to whichever is in front.
    SetForegroundWindow(window);
    // The Tabs below are counted from OK, so the focus has to be there before the first one is
    // sent.
    EXPECT_TRUE(WaitUntil([&] { return FocusedControl(window) == IDOK; })) << "the default first";
    for (int i = 0; i < 3; ++i)
      PressKey(VK_TAB);
    return ComesTo(window, {0, 0}) ? window : nullptr;
  }
  // Waits until the focus is on the box of where.slot with the list at where.pos.
  static bool ComesTo(HWND window, ListAt where) {
    // Polls, because the window handles a key on another thread. Both parts are needed: Down on
    // the bottom box goes from {0, 9} to {1, 9}, where the focus stays and only the position tells
    // that the key has worked.
    return WaitUntil([&] {
      return FocusedControl(window) == SlotId(where.slot) &&
             ScrollBarState(window, IDC_FOLDER_SCROLL).pos == where.pos;
    });
  }
  // Presses OK or Cancel in window and waits for it to close.
  static void Close(HWND window, int button) {
    // Fits only where the button really closes the window. Where OK brings up a further box, the
    // test uses PressButton and waits for that box instead.
    PressButton(window, button);
    EXPECT_TRUE(WaitUntilClosed(window));
  }

  // Members are destroyed in reverse order, so the library, declared first, outlives the function
  // pointers into it and everything else here.
  LoadedLibrary library{kConduitLibraryFile};
  CfgConduitFunction cfgConduit = nullptr;
  ConfigureConduitFunction configureConduit = nullptr;
  TempDir favorites;
  // Declared after favorites, so it is destroyed before the folder it points to.
  FavoritesRedirection redirection;
  ConfigurationRecord record;
  TempDir scratch;
  // Built from scratch, so it has to be declared after it.
  std::string data = scratch / "data";
  std::string handheld = scratch / "handheld";
};

// The rows lie on both sides of the limit of ten boxes: ten folders still fit without a scroll
// bar, while eleven need one with a single step, 11 - 10 = 1.
TEST_F(SettingsWindowTest, ShowsAsManyBoxesAsFoldersAndAScrollBarBeyondTen) {
  struct Row {
    int folders;
    int shown;
    bool scrollBar;
    int most;
  };
  const Row rows[] = {{.folders = 0, .shown = 0, .scrollBar = false, .most = 0},
                      {.folders = 3, .shown = 3, .scrollBar = false, .most = 0},
                      {.folders = 10, .shown = 10, .scrollBar = false, .most = 0},
                      {.folders = 11, .shown = 10, .scrollBar = true, .most = 1}};
  for (const Row &row : rows) {
    // Each row gets an empty folder of its own, so no folders are left over from the row before.
    // The redirection has to move to it before the window opens.
    TempDir folder;
    ASSERT_TRUE(redirection.redirect(folder.path()));
    // Only folder 1 is stored as unticked. The loop over the slots below expects exactly that box
    // to be empty, which shows that the ticks come from the stored values.
    std::vector<FolderLiteral> folders;
    for (int i = 0; i < row.folders; ++i)
      folders.push_back({.name = Numbered(i), .synchronize = i == 1 ? 0 : 1});
    WriteFavorites(folder.path(), FolderLiteral{.folders = folders});
    record.currentAction = 1; // confirmed unchanged, it comes back normalised

    auto run = StartCfgConduit();
    HWND window = WaitForDialog(kSettingsCaption);
    ASSERT_NE(window, nullptr) << row.folders << " folders";
    EXPECT_EQ(Slots(window), NumberedRange(0, row.shown)) << row.folders << " folders";
    for (int slot = 0; slot < row.shown; ++slot)
      EXPECT_EQ(IsChecked(window, SlotId(slot)), slot != 1) << row.folders << " slot " << slot;
    EXPECT_EQ(IsControlVisible(window, IDC_FOLDER_SCROLL), row.scrollBar) << row.folders;
    // Without a folder a line says so where the first box would be.
    EXPECT_EQ(IsControlVisible(window, IDC_NO_FOLDERS), row.folders == 0) << row.folders;
    if (row.folders == 0) {
      EXPECT_EQ(ControlText(window, IDC_NO_FOLDERS), "The favorites folder has no subfolders.");
      // A hidden control keeps its rectangle, so the line can be compared with the first box
      // although that box is not shown.
      RECT line = WindowRect(GetDlgItem(window, IDC_NO_FOLDERS));
      RECT box = WindowRect(GetDlgItem(window, SlotId(0)));
      EXPECT_TRUE(EqualRect(&line, &box));
    }
    if (row.scrollBar) {
      ScrollState bar = ScrollBarState(window, IDC_FOLDER_SCROLL);
      EXPECT_EQ(bar.least, 0);
      EXPECT_EQ(bar.most, row.most);
      EXPECT_EQ(bar.pos, 0);
    }
    Close(window, IDOK);
    EXPECT_EQ(run->result(), 0) << row.folders;
    // The 1 passed in as currentAction comes back as 0: OK returns the normalised action even if
    // the action dialog was never opened.
    EXPECT_EQ(record.chosenAction, 0);
    // 2 is the kind returned when "make default" was not ticked;
    // SyncSettingsChoosesTheActionThatOkReturns ticks it and gets 1.
    EXPECT_EQ(record.preferenceKind, 2);
  }
}

TEST_F(SettingsWindowTest, ScrollsTwentyFiveFoldersByLinesAndPagesOfFive) {
  WriteNumbered(25);
  auto run = StartCfgConduit();
  HWND window = WaitForDialog(kSettingsCaption);
  ASSERT_NE(window, nullptr);
  // The last position is the one that still fills all ten boxes: 25 - 10 = 15, with F15 to F24 in
  // view.
  EXPECT_EQ(ScrollBarState(window, IDC_FOLDER_SCROLL).most, 15);
  struct Step {
    int code, thumb, pos;
  };
  // Each step starts where the one before ended, so their order matters. A page from 12 would lead
  // to 17 and stops at 15; a line up from 0 stays at 0; SB_ENDSCROLL moves nothing. The thumb
  // counts only for SB_THUMBPOSITION.
  const Step steps[] = {{SB_LINEUP, 0, 0},    {SB_PAGEDOWN, 0, 5}, {SB_THUMBPOSITION, 12, 12},
                        {SB_PAGEDOWN, 0, 15}, {SB_TOP, 0, 0},      {SB_LINEDOWN, 0, 1},
                        {SB_ENDSCROLL, 0, 1}, {SB_BOTTOM, 0, 15},  {SB_PAGEUP, 0, 10}};
  for (const Step &step : steps) {
    ScrollBy(window, IDC_FOLDER_SCROLL, step.code, step.thumb);
    EXPECT_EQ(ScrollBarState(window, IDC_FOLDER_SCROLL).pos, step.pos) << "code " << step.code;
    EXPECT_EQ(Slots(window), NumberedRange(step.pos, 10)) << "code " << step.code;
  }
  Close(window, IDCANCEL);
  // -1 is CfgConduit's result for a cancelled window, 0 the one for OK.
  EXPECT_EQ(run->result(), -1);
}

TEST_F(SettingsWindowTest, TheKeyboardAloneTicksAndUnticksEveryOneOfTwentyFiveFolders) {
  std::unique_ptr<DialogThread> run;
  HWND window = OpenOnTheFirstOfTwentyFive(run);
  ASSERT_NE(window, nullptr);
  // Down the list, unticking each folder: Down on the bottom box scrolls a row.
  for (int folder = 0; folder < 25; ++folder) {
    // Going down, the focus moves through the slots first and then the list scrolls under slot 9:
    // folder 4 is at {0, 4}, folder 12 at {3, 9} and folder 24 at {15, 9}.
    ListAt where = {std::max(0, folder - 9), folder - std::max(0, folder - 9)};
    // ASSERT, because after a lost key all later steps would press on the wrong folders.
    ASSERT_TRUE(ComesTo(window, where)) << Numbered(folder) << ": focus " << FocusedControl(window);
    ASSERT_EQ(ControlText(window, SlotId(where.slot)), Numbered(folder));
    ASSERT_TRUE(IsChecked(window, SlotId(where.slot))) << Numbered(folder);
    PressKey(VK_SPACE);
    // The tick is awaited before Down is sent, because afterwards the same slot may show another
    // folder.
    ASSERT_TRUE(WaitUntil([&] { return !IsChecked(window, SlotId(where.slot)); }))
        << Numbered(folder);
    PressKey(VK_DOWN); // on the last folder: nothing moves
  }
  // Up the list, ticking each folder again but F07 and F20: Up on the top box scrolls a row.
  for (int folder = 24; folder >= 0; --folder) {
    // Going up, the list stays at 15 until the focus reaches the top box: folder 20 is at {15, 5},
    // folder 15 at {15, 0} and folder 14 at {14, 0}. The first one, folder 24, is where the last
    // Down of the loop above left the focus.
    ListAt where = {std::min(15, folder), folder - std::min(15, folder)};
    ASSERT_TRUE(ComesTo(window, where)) << Numbered(folder) << ": focus " << FocusedControl(window);
    ASSERT_EQ(ControlText(window, SlotId(where.slot)), Numbered(folder));
    // The box has been out of view or reused for other folders since it was unticked, so this
    // shows that the choice belongs to the folder and not to the box.
    EXPECT_FALSE(IsChecked(window, SlotId(where.slot))) << Numbered(folder) << " kept unticked";
    if (folder != 7 && folder != 20) {
      PressKey(VK_SPACE);
      ASSERT_TRUE(WaitUntil([&] { return IsChecked(window, SlotId(where.slot)); }))
          << Numbered(folder);
    }
    PressKey(VK_UP);
  }
  PressKey(VK_RETURN); // OK, the default button
  // Return closes the window, so waiting for the result takes the place of Close. The files are
  // complete once CfgConduit has returned.
  ASSERT_EQ(run->result(), 0);
  for (int i = 0; i < 25; ++i)
    EXPECT_EQ(SynchronizeValue(Numbered(i)), i == 7 || i == 20 ? "0" : "1") << Numbered(i);
}

TEST_F(SettingsWindowTest, PageKeysHomeEndAndTheWheelMoveTheListAndTheFocusFollows) {
  std::unique_ptr<DialogThread> run;
  HWND window = OpenOnTheFirstOfTwentyFive(run);
  ASSERT_NE(window, nullptr);
  struct Step {
    WORD key;
    bool control;
    ListAt after;
  };
  // A page is the scroll bar's, five folders; at the ends the focus goes on to the end.
  const Step steps[] = {
      {VK_NEXT, false, {5, 0}},  {VK_NEXT, false, {10, 0}}, {VK_NEXT, false, {15, 0}},
      {VK_NEXT, false, {15, 5}}, {VK_NEXT, false, {15, 9}}, {VK_PRIOR, false, {10, 9}},
      {VK_HOME, true, {0, 0}},   {VK_END, false, {15, 9}},  {VK_UP, false, {15, 8}},
      {VK_HOME, false, {0, 0}},  {VK_DOWN, false, {0, 1}},  {VK_END, true, {15, 9}},
      {VK_PRIOR, false, {10, 9}}};
  // Page Down moves the list by five and keeps the slot while it can. At position 15 it moves the
  // focus instead, from slot 0 to 5 and then to 9, since 5 + 5 would be past the last box. The
  // last step leaves the list at 10 and the focus in slot 9, where the turns of the wheel begin.
  for (const Step &step : steps) {
    PressKey(step.key, step.control);
    EXPECT_TRUE(ComesTo(window, step.after))
        << "key " << step.key << (step.control ? " with Ctrl" : "") << ": focus "
        << FocusedControl(window) << ", position " << ScrollBarState(window, IDC_FOLDER_SCROLL).pos;
    EXPECT_EQ(Slots(window), NumberedRange(step.after.pos, 10)) << "key " << step.key;
  }

  // The wheel scrolls by the system's lines a notch (half notches add up), within the range;
  // the focus stays in its box.
  UINT lines = 3;
  // If the call fails, lines keeps the 3 set above.
  SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  const int rows = static_cast<int>(lines);
  struct Turn {
    int delta, pos;
  };
  // With 3 lines a notch the positions are 7, 7, 4, 7, 15 and 0. The first half notch moves
  // nothing, the second completes a notch, and the long turns stop at the ends. The table holds
  // for 1 to 5 lines, as 10 - 2 * rows must not fall below 0.
  const Turn turns[] = {{WHEEL_DELTA, 10 - rows},         {WHEEL_DELTA / 2, 10 - rows},
                        {WHEEL_DELTA / 2, 10 - 2 * rows}, {-WHEEL_DELTA, 10 - rows},
                        {-20 * WHEEL_DELTA, 15},          {20 * WHEEL_DELTA, 0}};
  for (const Turn &turn : turns) {
    TurnWheel(window, SlotId(9), turn.delta);
    EXPECT_EQ(ScrollBarState(window, IDC_FOLDER_SCROLL).pos, turn.pos) << "wheel " << turn.delta;
    EXPECT_EQ(Slots(window), NumberedRange(turn.pos, 10)) << "wheel " << turn.delta;
    // The focus belongs to the box, so after a turn another folder can be behind it.
    EXPECT_EQ(FocusedControl(window), SlotId(9));
  }
  Close(window, IDCANCEL);
  EXPECT_EQ(run->result(), -1);
}

TEST_F(SettingsWindowTest, UntickedFoldersStayUntickedAcrossScrollingAndLeaveTheNextHotSync) {
  // The shortcuts are there for the HotSync at the end: their names show in the handheld's list
  // which folders were carried over.
  WriteNumbered(12, true);
  auto run = StartCfgConduit();
  HWND window = WaitForDialog(kSettingsCaption);
  ASSERT_NE(window, nullptr);
  ClickBox(window, SlotId(0)); // F00
  // Twelve folders have 12 - 10 = 2 as their last position, so slot 9 now shows F11 and slot 3
  // shows F05.
  ScrollBy(window, IDC_FOLDER_SCROLL, SB_BOTTOM);
  EXPECT_EQ(ControlText(window, SlotId(9)), "F11");
  ClickBox(window, SlotId(9)); // F11
  ClickBox(window, SlotId(3)); // F05, ticked again below
  ClickBox(window, SlotId(3));
  ScrollBy(window, IDC_FOLDER_SCROLL, SB_TOP);
  EXPECT_FALSE(IsChecked(window, SlotId(0)));
  EXPECT_TRUE(IsChecked(window, SlotId(1)));
  // From the top, two lines down reach position 2 again, which brings F11 back into slot 9.
  ScrollBy(window, IDC_FOLDER_SCROLL, SB_LINEDOWN);
  ScrollBy(window, IDC_FOLDER_SCROLL, SB_LINEDOWN);
  EXPECT_FALSE(IsChecked(window, SlotId(9))) << "F11, scrolled back into view";
  Close(window, IDOK);
  ASSERT_EQ(run->result(), 0);

  for (int i = 0; i < 12; ++i) {
    // F05 was clicked twice and must be stored as "1" like the folders that were never touched.
    EXPECT_EQ(SynchronizeValue(Numbered(i)), i == 0 || i == 11 ? "0" : "1") << Numbered(i);
    EXPECT_TRUE(Attributes(Numbered(i)) & FILE_ATTRIBUTE_HIDDEN) << Numbered(i);
  }

  // The next HotSync carries every folder but the two to the handheld.
  PrepareHotSync();
  Hotsync({"sync", "--handheld", handheld, "--favorites", favorites.path(), "--user", "Ann"});
  std::string listed = Hotsync({"handheld", "list", handheld});
  for (int i = 1; i < 11; ++i)
    EXPECT_NE(listed.find("Site " + std::to_string(i)), std::string::npos) << listed;
  // The unticked folders are looked for by folder name, the others above by the name of their
  // shortcut.
  EXPECT_EQ(listed.find("F00"), std::string::npos) << listed;
  EXPECT_EQ(listed.find("F11"), std::string::npos) << listed;
}

TEST_F(SettingsWindowTest, OkWritesEveryFolderAndKeepsTheAttributesOfAHiddenFile) {
  WriteFavorites(favorites.path(),
                 FolderLiteral{.folders = {{.name = "Fresh"}, {.name = "Kept", .synchronize = 0}}});
  DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
  // Has to follow WriteFavorites, which creates Kept's desktop.ini because a synchronize value is
  // given. Fresh has none and gets no file until OK.
  ASSERT_TRUE(SetFileAttributesA(SettingsFile("Kept").c_str(), kept));
  auto run = StartCfgConduit();
  HWND window = WaitForDialog(kSettingsCaption);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(IsChecked(window, SlotId(0))) << "a folder without desktop.ini takes part";
  EXPECT_FALSE(IsChecked(window, SlotId(1)));
  Close(window, IDOK);
  ASSERT_EQ(run->result(), 0);
  // Nothing was clicked, yet OK writes a value for Fresh too and creates its file, hidden.
  EXPECT_EQ(SynchronizeValue("Fresh"), "1");
  EXPECT_TRUE(Attributes("Fresh") & FILE_ATTRIBUTE_HIDDEN);
  EXPECT_EQ(SynchronizeValue("Kept"), "0");
  // The mask includes the read-only bit, so the comparison also fails if saving leaves the file
  // read-only.
  EXPECT_EQ(Attributes("Kept") & (kept | FILE_ATTRIBUTE_READONLY), kept);
}

TEST_F(SettingsWindowTest, CancelAfterChangesWritesNothing) {
  WriteNumbered(3);
  std::filesystem::path favoritesPath = favorites.path();
  auto run = StartCfgConduit();
  HWND window = WaitForDialog(kSettingsCaption);
  ASSERT_NE(window, nullptr);
  // The action dialog is closed with OK here, so the test shows that Cancel in the settings window
  // drops that choice as well as the unticked box.
  UntickSecondAndChooseHandheldOverwrites(window);
  Close(window, IDCANCEL);
  EXPECT_EQ(run->result(), -1);
  // Still the fill from SetUp: on Cancel CfgConduit writes neither field.
  EXPECT_EQ(record.chosenAction, 0x5a5a5a5a);
  EXPECT_EQ(record.preferenceKind, 0x5a5a5a5a);
  for (int i = 0; i < 3; ++i)
    EXPECT_FALSE(FileExists(SettingsFile(Numbered(i)))) << Numbered(i);
}

TEST_F(SettingsWindowTest, SyncSettingsChoosesTheActionThatOkReturns) {
  WriteNumbered(2);
  record.currentAction = 1;
  auto run = StartCfgConduit();
  HWND window = WaitForDialog(kSettingsCaption);
  ASSERT_NE(window, nullptr);
  // Without an owner the window opens in the middle of the screen, the action dialog in the
  // middle of it.
  EXPECT_LE(OffCentre(window, WorkArea(window)), 1);
  PressButton(window, IDC_SYNC_SETTINGS);
  HWND action = WaitForDialog(kActionCaption);
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(GetWindow(action, GW_OWNER), window);
  // One pixel off is accepted, as half of an odd difference is not a whole number.
  EXPECT_LE(OffCentre(action, WindowRect(window)), 1);
  EXPECT_EQ(ControlText(action, IDC_ACTION_CONDUIT), "Web Tray");
  EXPECT_TRUE(IsChecked(action, IDC_ACTION_SYNCHRONIZE)) << "action 1 shows as synchronise";
  EXPECT_FALSE(IsChecked(action, IDC_ACTION_MAKE_DEFAULT));
  ClickBox(action, IDC_ACTION_DESKTOP_OVERWRITES);
  ClickBox(action, IDC_ACTION_MAKE_DEFAULT);
  Close(action, IDOK);
  Close(window, IDOK);
  EXPECT_EQ(run->result(), 0);
  // The choice reaches the record only after OK in both windows: 3 for "desktop overwrites", and
  // kind 1 because "make default" was ticked.
  EXPECT_EQ(record.chosenAction, 3);
  EXPECT_EQ(record.preferenceKind, 1);
}

// Both rows lead from the warning straight to the action dialog, without a settings window. One
// row confirms the dialog and the other cancels it, so both results are covered.
TEST_F(SettingsWindowTest, AnUnusableFavoritesFolderIsExplainedBeforeTheActionDialog) {
  struct Row {
    const char *what;
    bool asFile; // the Favorites "folder" is a file: it cannot be entered
    const char *text;
    bool confirm;
  };
  const Row rows[] = {
      {.what = "not accessible",
       .asFile = true,
       .text = "Can't change directory to favorites folder",
       .confirm = true},
      {.what = "not located",
       .asFile = false,
       .text = "Can't determine the location of favorites folder",
       .confirm = false},
  };
  for (const Row &row : rows) {
    std::string target = favorites / (row.asFile ? "a file" : "missing");
    if (row.asFile)
      WriteWholeFile(target, "not a folder");
    ASSERT_TRUE(redirection.redirect(target));
    // Refills chosenAction and the four bytes after it, which are preferenceKind. The first row
    // leaves 2 in both, and the second expects to find the fill untouched.
    std::memset(&record.chosenAction, 0x5a, 8);
    auto run = StartCfgConduit();
    HWND box = WaitForDialog(kErrorCaption);
    ASSERT_NE(box, nullptr) << row.what;
    EXPECT_EQ(ControlText(box, kMessageBoxText), row.text);
    EXPECT_EQ(GetWindow(box, GW_OWNER), nullptr) << "no owner";
    // The system's icons are shared, so the handle in the box can be compared directly with the
    // one LoadIconA returns.
    EXPECT_EQ(
        reinterpret_cast<HICON>(SendDlgItemMessageA(box, kWineMessageBoxIcon, STM_GETICON, 0, 0)),
        LoadIconA(nullptr, IDI_EXCLAMATION))
        << "the warning icon";
    EXPECT_TRUE(IsControlVisible(box, IDOK));
    EXPECT_FALSE(IsControlVisible(box, IDCANCEL));
    // "#32770" is the window class of dialogs. The action dialog may open only after the box is
    // answered.
    EXPECT_EQ(FindWindowA("#32770", kActionCaption), nullptr) << "the box comes first";
    Close(box, IDOK);
    HWND action = WaitForDialog(kActionCaption);
    ASSERT_NE(action, nullptr) << row.what;
    EXPECT_EQ(FindWindowA("#32770", kSettingsCaption), nullptr);
    ClickBox(action, IDC_ACTION_HANDHELD_OVERWRITES);
    Close(action, row.confirm ? IDOK : IDCANCEL);
    EXPECT_EQ(run->result(), row.confirm ? 0 : -1) << row.what;
    EXPECT_EQ(record.chosenAction, row.confirm ? 2 : 0x5a5a5a5a) << row.what;
    EXPECT_EQ(record.preferenceKind, row.confirm ? 2 : 0x5a5a5a5a) << row.what;
  }
}

TEST_F(SettingsWindowTest, OkTellsWhichFoldersCouldNotBeSaved) {
  WriteFavorites(favorites.path(), FolderLiteral{.folders = {{.name = "Locked", .synchronize = 1},
                                                             {.name = "Open"}}});
  // A read-only desktop.ini makes the saving of this one folder fail. The file exists because
  // Locked is given a synchronize value.
  ASSERT_TRUE(SetFileAttributesA(SettingsFile("Locked").c_str(), FILE_ATTRIBUTE_READONLY));
  auto run = StartCfgConduit();
  HWND window = WaitForDialog(kSettingsCaption);
  ASSERT_NE(window, nullptr);
  ClickBox(window, SlotId(0));
  // PressButton rather than Close, since OK leads to the error box, which has to be answered
  // before CfgConduit returns.
  PressButton(window, IDOK);
  HWND box = WaitForDialog(kErrorCaption);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(ControlText(box, kMessageBoxText),
            "The choice for these favorites folders could not be saved:\nLocked");
  Close(box, IDOK);
  // A folder that could not be saved does not turn OK into a failure: the result is 0, Open is
  // written, and Locked keeps its old "1" and its attributes.
  EXPECT_EQ(run->result(), 0);
  EXPECT_EQ(SynchronizeValue("Locked"), "1");
  EXPECT_FALSE(Attributes("Locked") & FILE_ATTRIBUTE_HIDDEN);
  EXPECT_EQ(SynchronizeValue("Open"), "1");
  // Windows does not delete read-only files, so the attribute is taken off before the temporary
  // folder is removed.
  SetFileAttributesA(SettingsFile("Locked").c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(SettingsWindowTest, HotSyncKeepsTheActionChosenInTheWindowForTheNextHotSyncOnly) {
  WriteNumbered(2, true);
  PrepareHotSync();
  std::string said;
  // hotsync.exe does not return until its window is closed, so it runs on the second thread while
  // this one drives the window. That thread writes said, which may be read only after
  // run.result().
  DialogThread run([&] {
    said = Hotsync({"conduits", "configure", "WTRY", "--user", "Ann"});
    return 0;
  });
  HWND window = WaitForDialog(kSettingsCaption);
  ASSERT_NE(window, nullptr);
  // No --favorites is passed, so these two names show that the redirected folder is the one
  // hotsync.exe uses.
  EXPECT_EQ(Slots(window), NumberedRange(0, 2));
  UntickSecondAndChooseHandheldOverwrites(window);
  Close(window, IDOK);
  run.result();
  EXPECT_EQ(said, "WTRY Web Tray: handheld-overwrites-desktop for the next HotSync of Ann only\n");
  EXPECT_EQ(SynchronizeValue("F01"), "0");

  std::vector<std::string> sync = {"sync",           "--handheld", handheld, "--favorites",
                                   favorites.path(), "--user",     "Ann"};
  // The same command runs twice: the first HotSync uses up the chosen action, and the second is
  // back to synchronizing.
  EXPECT_NE(Hotsync(sync).find("\nWTRY Web Tray: handheld-overwrites-desktop\n"),
            std::string::npos);
  EXPECT_NE(Hotsync(sync).find("\nWTRY Web Tray: synchronize\n"), std::string::npos);
}

TEST_F(SettingsWindowTest, ConfigureConduitMapsTheActionBothWays) {
  struct Row {
    int32_t current;
    int choiceShown;   // control of the radio button ticked on opening
    int choiceClicked; // 0: confirm unchanged
    bool confirm;
    int32_t kind, action, result;
  };
  // The number passed in and the one returned can differ for the same choice: 1 shows as
  // "synchronize" and comes back as 0, 5 shows as "do nothing" and comes back as 6. -1 also shows
  // as "do nothing".
  const Row rows[] = {
      {.current = 1,
       .choiceShown = IDC_ACTION_SYNCHRONIZE,
       .choiceClicked = 0,
       .confirm = true,
       .kind = 2,
       .action = 0,
       .result = 0},
      {.current = 5,
       .choiceShown = IDC_ACTION_DO_NOTHING,
       .choiceClicked = 0,
       .confirm = true,
       .kind = 2,
       .action = 6,
       .result = 0},
      {.current = -1,
       .choiceShown = IDC_ACTION_DO_NOTHING,
       .choiceClicked = IDC_ACTION_HANDHELD_OVERWRITES,
       .confirm = true,
       .kind = 2,
       .action = 2,
       .result = 0},
      {.current = 2,
       .choiceShown = IDC_ACTION_HANDHELD_OVERWRITES,
       .choiceClicked = IDC_ACTION_DESKTOP_OVERWRITES,
       .confirm = true,
       .kind = 2,
       .action = 3,
       .result = 0},
      {.current = 3,
       .choiceShown = IDC_ACTION_DESKTOP_OVERWRITES,
       .choiceClicked = IDC_ACTION_SYNCHRONIZE,
       .confirm = false,
       .kind = 0,
       .action = 3,
       .result = -1},
  };
  for (const Row &row : rows) {
    PreferenceRecord preference;
    std::memset(&preference, 0x5a, sizeof preference);
    // syncAction is both input and output, so it is set after the fill and read again after the
    // dialog.
    preference.syncAction = row.current;
    DialogThread run([&] { return configureConduit(&preference); });
    HWND action = WaitForDialog(kActionCaption);
    ASSERT_NE(action, nullptr) << row.current;
    EXPECT_LE(OffCentre(action, WorkArea(action)), 1) << "no owner: the screen's middle";
    EXPECT_TRUE(IsChecked(action, row.choiceShown)) << row.current;
    if (row.choiceClicked)
      ClickBox(action, row.choiceClicked);
    Close(action, row.confirm ? IDOK : IDCANCEL);
    EXPECT_EQ(run.result(), row.result) << row.current;
    // Cancel sets the kind to 0 and leaves the action as it was, unlike CfgConduit, which leaves
    // both of its fields untouched on Cancel.
    EXPECT_EQ(preference.preferenceKind, row.kind) << row.current;
    EXPECT_EQ(preference.syncAction, row.action) << row.current;
    // The fill must survive here, which shows that ConfigureConduit does not write to this part of
    // the record.
    EXPECT_EQ(preference.notUsed[0], 0x5a);
  }
}

} // namespace

// The check has to come before GoogleTest runs, as the tests open windows. If it fails, the
// program is run again and that run's result becomes the exit code.
int main(int argc, char **argv) {
  if (!WineDrawsItsOwnWindows())
    return RunThisProgramAgain();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
