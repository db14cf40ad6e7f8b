// SettingsDialog's construction, its scroll table, its window over the folder list, the keys
// that move over it, and OK.
#include "conduit/settings/settings_dialog.h"

#include <algorithm>

#include "conduit/desktop/favorites_format.h"
#include "platform/directory.h"
#include "platform/hidden_attribute.h"
#include "platform/path.h"
#include "platform/profile.h"
#include "platform/shell_folders.h"
#include "platform/working_directory.h"

// Keeps the list of Favorites subfolders and the part of it that ten check boxes can show. The
// constructor reads the folders once, and confirm writes their values back. In between,
// windowOffset_ ties boxes to folders: slot s stands for folder windowOffset_ + s, so ticks must
// be stored before the offset changes. Scroll notifications and the page keys share one table of
// positions, which stops line and page steps at 0 and at the limit but passes a thumb position
// through as given; setWindowOffset clamps it.
std::optional<int32_t> NewScrollPosition(int32_t code, int32_t pos, int32_t limit, int32_t thumb) {
  switch (code) {
  case kScrollLineUp:
    return std::max(pos - 1, 0);
  case kScrollLineDown:
    return pos + 1 < limit ? pos + 1 : limit;
  case kScrollPageUp:
    return std::max(pos - kScrollPage, 0);
  case kScrollPageDown:
    return pos + kScrollPage < limit ? pos + kScrollPage : limit;
  case kScrollThumbPosition:
  case kScrollThumbTrack:
    return thumb;
  case kScrollTop:
    return 0;
  case kScrollBottom:
    return limit;
  default:
    return std::nullopt;
  }
}

SettingsDialog::SettingsDialog() {
  char folder[kMaxPath] = {};
  if (!GetFavoritesFolder(folder)) {
    folderStatus_ = kFavoritesNotLocated;
    return;
  }
  favoritesPath_ = folder;
  if (!CanEnterFolder(folder)) {
    folderStatus_ = kFavoritesNotAccessible;
    return;
  }
  // Added only after the folder could be entered; readFolders and confirm append names directly
  // and rely on this separator.
  favoritesPath_ += kPathSeparator;
  readFolders();
  windowOffset_ = 0;
  folderStatus_ = kFoldersReady;
}

void SettingsDialog::readFolders() {
  for (const DirectoryEntry &entry : FindFiles(favoritesPath_ + "*.*")) {
    if (!entry.isDirectory || entry.name == "." || entry.name == "..")
      continue;
    std::string settings = favoritesPath_ + entry.name + kPathSeparator + kFolderSettingsFile;
    int32_t synchronize = ReadProfileInt(kFolderSettingsSection, kSynchronizeKey,
                                         kSynchronizeDefault, settings.c_str());
    folders_.push_back(FolderChoice{entry.name, synchronize});
  }
}

size_t SettingsDialog::shownSlots() const {
  return std::min(folders_.size(), kFolderSlots);
}

int32_t SettingsDialog::scrollLimit() const {
  // The test comes first because the sizes are unsigned: with 4 folders, 4 - 10 would wrap. 13
  // folders give a limit of 3.
  return hasScrollBar() ? static_cast<int32_t>(folders_.size() - kFolderSlots) : 0;
}

const FolderChoice *SettingsDialog::folderInSlot(size_t slot) const {
  size_t index = static_cast<size_t>(windowOffset_) + slot;
  if (slot >= kFolderSlots || index >= folders_.size())
    return nullptr;
  return &folders_[index];
}

void SettingsDialog::saveWindow(const SlotStates &ticked, size_t count) {
  for (size_t slot = 0; slot < std::min(count, kFolderSlots); ++slot) {
    size_t index = static_cast<size_t>(windowOffset_) + slot;
    // With fewer than ten folders the last slots stand for none, and their states are dropped.
    if (index < folders_.size())
      folders_[index].synchronize = ticked[slot] ? 1 : 0;
  }
}

void SettingsDialog::setWindowOffset(int32_t offset) {
  windowOffset_ = std::clamp(offset, 0, scrollLimit());
}

void SettingsDialog::moveWindow(const SlotStates &ticked, int32_t offset) {
  // Must run before the offset changes, or the ticks would land on the folders scrolled into view.
  saveWindow(ticked, kFolderSlots);
  setWindowOffset(offset);
}

ListFocus SettingsDialog::focusAfter(ListKey key, size_t slot) const {
  size_t shown = shownSlots();
  if (shown == 0)
    return {windowOffset_, 0};
  int32_t lastShown = static_cast<int32_t>(shown) - 1;
  int32_t lastFolder = static_cast<int32_t>(folders_.size()) - 1;
  // A slot below the last shown box counts as that box.
  int32_t focused = windowOffset_ + std::min(static_cast<int32_t>(slot), lastShown);
  int32_t offset = windowOffset_;
  switch (key) {
  case ListKey::Up:
    focused -= 1;
    break;
  case ListKey::Down:
    focused += 1;
    break;
  case ListKey::PageUp:
    focused -= kScrollPage;
    // Page codes always yield a position, so the dereference holds; the thumb argument is unused
    // for them.
    offset = *NewScrollPosition(kScrollPageUp, offset, scrollLimit(), 0);
    break;
  case ListKey::PageDown:
    focused += kScrollPage;
    offset = *NewScrollPosition(kScrollPageDown, offset, scrollLimit(), 0);
    break;
  case ListKey::Home:
    focused = 0;
    offset = 0;
    break;
  case ListKey::End:
    focused = lastFolder;
    offset = scrollLimit();
    break;
  }
  focused = std::clamp(focused, 0, lastFolder);
  // Keeps the focused folder within the shown slots. With 12 folders, offset 0 and Down on slot 9,
  // focused becomes 10, the lower bound 10 - 9 lifts the offset to 1, and the focus stays in slot
  // 9.
  offset = std::clamp(offset, focused - lastShown, focused);
  return {offset, static_cast<size_t>(focused - offset)};
}

std::vector<std::string> SettingsDialog::confirm(const SlotStates &ticked) {
  // Folders outside the window already hold their ticks from earlier moves; only the visible ones
  // are still pending.
  saveWindow(ticked, shownSlots());
  std::vector<std::string> unsaved;
  for (const FolderChoice &folder : folders_) {
    std::string settings = favoritesPath_ + folder.name + kPathSeparator + kFolderSettingsFile;
    std::string value = std::to_string(folder.synchronize);
    bool written = WriteProfileString(kFolderSettingsSection, kSynchronizeKey, value.c_str(),
                                      settings.c_str());
    // Attributes that cannot be read are never acted on: HideFile reads them first.
    if (!written || !HideFile(settings.c_str()))
      unsaved.push_back(folder.name);
  }
  return unsaved;
}

std::string DescribeUnsavedFolders(const std::vector<std::string> &names) {
  std::string text = "The choice for these favorites folders could not be saved:";
  for (const std::string &name : names)
    text += "\n" + name;
  return text;
}
