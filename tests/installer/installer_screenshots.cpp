// Takes the README's screenshots of "Web Tray Conduit Installer.exe": its dialog as a user
// first meets it, its about box, and the message that tells a finished install. Runs under wine on
// a virtual display (scripts/screenshots.sh) against a HotSync installation of its own, and writes
// one 24-bit BMP a window into the folder it is given.
//   installer_screenshots.exe FOLDER
#include <windows.h>

#include <cstdio>
#include <string>

#include "installer/installer_resources.h"
#include "tests/installer/installer_rig.h"
#include "tests/settings/window_driver.h"
#include "tests/settings/window_picture.h"

namespace {

// Waits for the window with caption, lets it paint and saves its picture as name.bmp in folder;
// the window, or null when it did not open or its picture could not be saved.
HWND Photograph(const char *caption, const std::string &folder, const char *name) {
  HWND window = WaitForDialog(caption);
  if (window == nullptr)
    return nullptr;
  Settle(window);
  return SaveWindowBitmap(window, folder + "\\" + name + ".bmp") ? window : nullptr;
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: installer_screenshots FOLDER\n");
    return 2;
  }
  if (!WineDrawsItsOwnWindows())
    return RunThisProgramAgain();
  std::string folder = argv[1];
  InstallerRig rig;
  DialogThread run([&] { return rig.runInstaller().exitCode; });
  HWND dialog = Photograph("Web Tray Conduit Installer", folder, "installer-dialog");
  if (dialog == nullptr)
    return 1;
  PostMessageA(dialog, WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
  HWND about = Photograph("About Web Tray Conduit Installer", folder, "installer-about");
  if (about == nullptr)
    return 1;
  PressButton(about, IDOK);
  WaitUntilClosed(about);
  PressButton(dialog, IDOK);
  WaitUntilClosed(dialog);
  HWND box = Photograph("Web Tray Conduit Installer", folder, "installer-installed");
  if (box == nullptr)
    return 1;
  PressButton(box, IDOK);
  return run.result() == 0 ? 0 : 1;
}
