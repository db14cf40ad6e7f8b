// A HotSync installation of the test's own for the installer to work on: a HotSync Manager's
// folder with copies of the stand-in's hotsync program and Conduit Manager library (whose
// ordinal 90 answers the program beside it), a data folder for the registrations, and the
// folder a user runs the installer from, holding the conduit library and the installer. The
// environment of this process points the installer and hotsync at them while the rig lives: the
// data folder, and HotSync Manager's folder on the library search path (PATH, natively
// LD_LIBRARY_PATH), where the installer finds the Conduit Manager.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

#if defined(_WIN32)
constexpr const char *kInstalledLibrary = "Web Tray.dll";
#else
constexpr const char *kInstalledLibrary = "Web Tray.so";
#endif

class InstallerRig {
public:
  InstallerRig();
  InstallerRig(const InstallerRig &) = delete;
  InstallerRig &operator=(const InstallerRig &) = delete;
  ~InstallerRig();

  // HotSync Manager's folder, where the library goes; its copy of the library.
  std::string hotSyncFolder() const { return temp / "hotsync"; }
  std::string installedLibrary() const { return temp / "hotsync" + kSeparator + kInstalledLibrary; }
  // The data folder; HotSync counts as installed only while it exists.
  std::string dataFolder() const { return temp / "data"; }
  // The folder the installer runs in, with copies of the build's conduit library and installer.
  std::string packageFolder() const { return temp / "package"; }
  std::string packagedLibrary() const { return temp / "package" + kSeparator + kInstalledLibrary; }

  // The registrations file's text, "" when there is none.
  std::string registrations() const;
  // "ordinal:code,..." for the stand-in Conduit Manager to answer from now on; "" for none.
  void injectFailures(const std::string &failures);

  // Sets the rig up as a case starts: "WTRY" registered beforehand (with another library and
  // the stand-in's default settings) or not, the library in the package folder or not, and the
  // failures for the Conduit Manager to answer. False when the registration failed.
  bool startWith(bool registered, bool withLibrary, const std::string &failures);

  // A handheld with the bookmark "Debian" in the category "News", and an empty Favorites folder,
  // for the HotSyncs of a test.
  std::string handheld() const { return temp / "handheld"; }
  std::string favorites() const { return temp / "Favorites"; }
  bool prepareHotSync() const;

  // Runs the copy of hotsync with the rig's data folder; its result.
  ProgramResult hotsync(std::vector<std::string> words) const;
  // Runs the installer program in the package folder, with no terminal, and
  // waits for it. Natively with words as its arguments; on Windows it takes none, and the
  // test drives its windows from another thread meanwhile. Output is captured natively only.
  ProgramResult runInstaller(const std::vector<std::string> &words = {}) const;

  // From now on runInstaller starts a copy of the installer in folder (made if missing), still
  // in the package folder.
  void placeInstallerIn(const std::string &folder);
  // Takes HotSync Manager's folder off the library search path again: the search path is as it
  // was before the rig.
  void takeHotSyncOffSearchPath();

  TempDir temp;

private:
  static constexpr char kSeparator =
#if defined(_WIN32)
      '\\';
#else
      '/';
#endif
  std::map<std::string, std::string> saved_; // the environment before the rig
  std::string installerFolder_;              // where the installer that runs is
};
