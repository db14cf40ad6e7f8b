// Takes the README's screenshots of the Windows settings windows: the settings window over 25
// Favorites folders, scrolled and with some unticked by the keyboard, the HotSync action dialog
// opened from it, and the window over a Favorites folder without subfolders. Runs under wine on
// a virtual display (scripts/screenshots.sh) and writes one 24-bit BMP a window into the folder
// it is given.
//   settings_screenshots.exe FOLDER
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "api/config_records.h"
#include "conduit/settings/settings_resources.h"
#include "platform/favorites_redirection.h"
#include "tests/settings/conduit_library.h"
#include "tests/settings/window_driver.h"
#include "tests/settings/window_picture.h"
#include "tests/support/favorites_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using CfgConduitFunction = int32_t(__cdecl *)(int32_t, ConfigurationRecord *, const uint32_t *);

// Kept in alphabetical order, since the clicks in main count on a folder's place here: index 13 is
// Languages and index 19 is Recipes.
const char *const kFolderNames[] = {"Banking", "Books",    "Cooking",   "Debian",    "Family",
                                    "Films",   "Football", "Gardening", "Health",    "Hiking",
                                    "History", "Holidays", "Kids",      "Languages", "Maps",
                                    "Music",   "News",     "Photos",    "Radio",     "Recipes",
                                    "School",  "Shopping", "Travel",    "Weather",   "Work"};

// Opens the settings window over favorites; null when it does not open.
HWND OpenSettings(CfgConduitFunction cfgConduit, ConfigurationRecord &record,
                  std::unique_ptr<DialogThread> &run) {
  static const uint32_t size = sizeof record;
  run = std::make_unique<DialogThread>(
      [&record, cfgConduit] { return cfgConduit(0, &record, &size); });
  return WaitForDialog("Web Tray Settings");
}

// Presses key on the window and waits until the focus is on the box of slot.
bool PressOnto(HWND window, WORD key, int slot) {
  PressKey(key);
  return WaitUntil([&] { return FocusedControl(window) == IDC_FOLDER_FIRST + slot; });
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: settings_screenshots FOLDER\n");
    return 2;
  }
  if (!WineDrawsItsOwnWindows())
    return RunThisProgramAgain();
  std::string folder = argv[1];
  LoadedLibrary library(kConduitLibraryFile);
  auto cfgConduit = library.entry<CfgConduitFunction>("CfgConduit");
  if (cfgConduit == nullptr) {
    std::fprintf(stderr, "settings_screenshots: cannot load %s\n", kConduitLibraryFile);
    return 1;
  }
  TempDir favorites;
  FolderLiteral root;
  for (const char *name : kFolderNames)
    root.folders.push_back({.name = name, .synchronize = std::strcmp(name, "Work") == 0 ? 0 : 1});
  WriteFavorites(favorites.path(), root);
  FavoritesRedirection redirection;
  if (!redirection.redirect(favorites.path()))
    return 1;

  ConfigurationRecord record = {};
  record.formatVersion = 1;
  std::strcpy(record.userName, "Ann");
  std::unique_ptr<DialogThread> run;
  HWND window = OpenSettings(cfgConduit, record, run);
  if (window == nullptr)
    return 1;
  // By the keyboard alone: Tab to the first box, two pages down, Languages unticked, a page
  // further, Recipes unticked; the focus stays on it.
  SetForegroundWindow(window);
  PressKey(VK_TAB); // Cancel
  PressKey(VK_TAB); // "Sync Settings"
  bool keyed = PressOnto(window, VK_TAB, 0) && PressOnto(window, VK_NEXT, 0) &&
               PressOnto(window, VK_NEXT, 0);
  for (int slot = 1; keyed && slot <= 3; ++slot)
    keyed = PressOnto(window, VK_DOWN, slot);
  PressKey(VK_SPACE); // Languages
  keyed = keyed && PressOnto(window, VK_NEXT, 3) && PressOnto(window, VK_DOWN, 4);
  PressKey(VK_SPACE); // Recipes
  if (!keyed || !WaitUntil([&] { return !IsChecked(window, IDC_FOLDER_FIRST + 4); }))
    return 1;
  Settle(window);
  bool saved = SaveWindowBitmap(window, folder + "\\settings-window.bmp");

  PressButton(window, IDC_SYNC_SETTINGS);
  HWND action = WaitForDialog("Change HotSync Action");
  if (action == nullptr)
    return 1;
  ClickBox(action, IDC_ACTION_HANDHELD_OVERWRITES);
  Settle(action);
  saved = SaveWindowBitmap(action, folder + "\\action-dialog.bmp") && saved;
  PressButton(action, IDCANCEL);
  WaitUntilClosed(action);
  PressButton(window, IDCANCEL);
  run->result();

  TempDir empty;
  if (!redirection.redirect(empty.path()))
    return 1;
  window = OpenSettings(cfgConduit, record, run);
  if (window == nullptr)
    return 1;
  Settle(window);
  saved = SaveWindowBitmap(window, folder + "\\settings-empty.bmp") && saved;
  PressButton(window, IDCANCEL);
  run->result();
  return saved ? 0 : 1;
}
