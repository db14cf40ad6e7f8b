// SettingsDialog: what the conduit's settings window shows and keeps, whichever view draws it.
// The Favorites subfolders with their synchronize values, the ten check-box slots over them,
// the scroll table, the keys that move the focus over the list, the embedded HotSync action
// dialog, and what OK writes into the folders' desktop.ini files. The views only draw this state
// and read their controls back into it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "conduit/settings/sync_action.h"

// One Favorites subfolder of the list.
struct FolderChoice {
  std::string name;        // as named on disk, escapes not decoded
  int32_t synchronize = 1; // 0 stays out, nonzero takes part
};

// The folder status after construction.
constexpr int32_t kFoldersReady = 0;
constexpr int32_t kFavoritesNotLocated = -1;
constexpr int32_t kFavoritesNotAccessible = -2;

constexpr size_t kFolderSlots = 10;
// A page of the scroll bar: half the slots.
constexpr int32_t kScrollPage = 5;

// The scroll bar's notification codes, with the values that Windows gives them.
enum ScrollCode : int32_t {
  kScrollLineUp = 0,
  kScrollLineDown = 1,
  kScrollPageUp = 2,
  kScrollPageDown = 3,
  kScrollThumbPosition = 4,
  kScrollThumbTrack = 5,
  kScrollTop = 6,
  kScrollBottom = 7,
  kScrollEnd = 8,
};

// The scroll position that a notification asks for, from position pos of a bar whose maximum is
// limit (thumb: the position a thumb notification carries); none for the end of scrolling and
// unknown codes.
std::optional<int32_t> NewScrollPosition(int32_t code, int32_t pos, int32_t limit, int32_t thumb);

// The states of the ten boxes, slot 0 at the top.
using SlotStates = std::array<bool, kFolderSlots>;

// The keys that move the focus over the list of boxes.
enum class ListKey { Up, Down, PageUp, PageDown, Home, End };

// Where the focus is in the list: the window offset, and the slot of the box that has it.
struct ListFocus {
  int32_t offset = 0;
  size_t slot = 0;

  bool operator==(const ListFocus &) const = default;
};

class SettingsDialog {
public:
  // Locates the Favorites folder, tests that it can be entered (the working directory is put
  // back) and reads its direct subfolders with their "Synchronize" values (1 when missing).
  // Shows nothing; folderStatus() tells how far it got.
  SettingsDialog();
  virtual ~SettingsDialog() = default;

  int32_t folderStatus() const { return folderStatus_; }
  // The Favorites folder, ending in a separator once found accessible.
  const std::string &favoritesPath() const { return favoritesPath_; }
  const std::vector<FolderChoice> &folders() const { return folders_; }
  HotSyncActionDialog &actionDialog() { return actionDialog_; }

  // The slots in use: the number of folders, at most ten. The others are hidden.
  size_t shownSlots() const;
  // With more than ten folders the scroll bar is shown, over 0 .. scrollLimit().
  bool hasScrollBar() const { return folders_.size() > kFolderSlots; }
  int32_t scrollLimit() const;

  int32_t windowOffset() const { return windowOffset_; }
  // The folder shown in slot, or nullptr for a hidden slot.
  const FolderChoice *folderInSlot(size_t slot) const;

  // Stores the states of slots 0 .. count - 1 into the folders they show.
  void saveWindow(const SlotStates &ticked, size_t count);
  // Makes offset (kept within 0 .. scrollLimit()) the folder shown in slot 0.
  void setWindowOffset(int32_t offset);
  // Moves the window as a scroll does: stores the ten boxes' states into the folders they show,
  // then makes offset (kept within the limits) the window offset.
  void moveWindow(const SlotStates &ticked, int32_t offset);

  // Where key, pressed on the box of slot (one of the shown slots), takes the focus: the
  // focused folder goes a row (Up, Down), a page of kScrollPage (PageUp, PageDown) or to the
  // first or the last folder (Home, End), never past either end. The window moves as the
  // scroll bar's page, top and bottom notifications move it for those keys, and then as little
  // as keeps the focused folder in view: a row at the top or the bottom box for Up and Down.
  // The focus stays with its folder. The window itself is not moved here (moveWindow does).
  ListFocus focusAfter(ListKey key, size_t slot) const;

  // OK: stores the shown slots, then writes every folder's value into its desktop.ini and hides
  // the file. The names of the folders whose file could not be written or hidden, in list
  // order; empty when all were.
  std::vector<std::string> confirm(const SlotStates &ticked);

private:
  void readFolders();

  int32_t folderStatus_ = kFoldersReady;
  std::string favoritesPath_;
  std::vector<FolderChoice> folders_;
  int32_t windowOffset_ = 0;
  HotSyncActionDialog actionDialog_;
};

// The message for the user about folders whose choice could not be saved.
std::string DescribeUnsavedFolders(const std::vector<std::string> &names);

// The line shown in the list's place when the Favorites folder has no subfolder.
constexpr const char *kNoFoldersText = "The favorites folder has no subfolders.";

// The texts of the warnings shown before the action dialog when the folders cannot be offered.
constexpr const char *kFavoritesNotAccessibleText = "Can't change directory to favorites folder";
constexpr const char *kFavoritesNotLocatedText = "Can't determine the location of favorites folder";
// The caption of the conduit's message boxes.
constexpr const char *kConduitErrorCaption = "Web Tray Conduit Error";
