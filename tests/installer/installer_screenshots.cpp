// Takes the README's screenshots of "Web Tray Conduit Installer.exe": its dialog as a user
// first meets it, and the message that tells a finished install. Runs under wine on a virtual
// display (scripts/screenshots.sh) against a HotSync installation of its own, and writes one
// 24-bit BMP a window into the folder it is given.
//   installer_screenshots.exe FOLDER
#include <windows.h>

#include <cstdio>
#include <string>

#include "installer/installer_resources.h"
#include "tests/installer/installer_rig.h"
#include "tests/settings/window_driver.h"
#include "tests/settings/window_picture.h"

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
  HWND dialog = WaitForDialog("Web Tray Conduit Installer");
  if (dialog == nullptr)
    return 1;
  Settle(dialog);
  bool saved = SaveWindowBitmap(dialog, folder + "\\installer-dialog.bmp");
  PressButton(dialog, IDOK);
  WaitUntilClosed(dialog);
  HWND box = WaitForDialog("Web Tray Conduit Installer");
  if (box == nullptr)
    return 1;
  Settle(box);
  saved = SaveWindowBitmap(box, folder + "\\installer-installed.bmp") && saved;
  PressButton(box, IDOK);
  return run.result() == 0 && saved ? 0 : 1;
}
