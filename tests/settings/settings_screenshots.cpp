// Takes the README's screenshots of the Windows settings windows: the settings window over 25
// Favorites folders, scrolled and with some unticked, and the HotSync action dialog opened from
// it. Runs under wine on a virtual display (scripts/screenshots.sh) and writes one 24-bit BMP
// a window into the folder it is given.
//   settings_screenshots.exe FOLDER
#include <windows.h>

#include <cstdio>
#include <cstring>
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

const char *const kFolderNames[] = {"Banking", "Books",    "Cooking",   "Debian",    "Family",
                                    "Films",   "Football", "Gardening", "Health",    "Hiking",
                                    "History", "Holidays", "Kids",      "Languages", "Maps",
                                    "Music",   "News",     "Photos",    "Radio",     "Recipes",
                                    "School",  "Shopping", "Travel",    "Weather",   "Work"};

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
  const uint32_t size = sizeof record;
  DialogThread run([&] { return cfgConduit(0, &record, &size); });
  HWND window = WaitForDialog("Web Tray Settings");
  if (window == nullptr)
    return 1;
  ScrollBy(window, IDC_FOLDER_SCROLL, SB_THUMBPOSITION, 12);
  ClickBox(window, IDC_FOLDER_FIRST + 1); // Languages
  ClickBox(window, IDC_FOLDER_FIRST + 7); // Recipes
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
  run.result();
  return saved ? 0 : 1;
}
