// webtray-install against a HotSync installation of the test's own: each step's messages and
// exit code, what the stand-in Conduit Manager keeps, and the library in HotSync Manager's
// folder; "Reinstall ?" on a terminal; and whole HotSyncs through the registration it writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/installer/installer_rig.h"
#include "tests/settings/pty_session.h"
#include "tests/support/file_util.h"

namespace {

// The registration that a whole install writes.
constexpr const char *kRegistration = "conduit WTRY\n"
                                      "type 0\n"
                                      "priority 4\n"
                                      "library Web Tray.dll\n"
                                      "name Web Tray\n"
                                      "remote-db WebTrayDBMain\n"
                                      "folder Web Tray\n"
                                      "title Web Tray favorites synchronizer\n"
                                      "local-file WebTray.txt\n";
// Compared with the whole of standard output, so one extra line from an install fails the tests
// that use it.
constexpr const char *kInstalled =
    "Web Tray Conduit was successfuly installed\nPlease (re)start HotSync Manager\n";
// Closes the error output of each failed uninstall, after the line that gives the reason: "Conduit
// not found\n" and then this.
constexpr const char *kNotUninstalled = "Web Tray Conduit was NOT successfuly uninstalled\n";

// The rig's registrations file holds the registration (after its heading).
bool HoldsRegistration(const InstallerRig &rig, const std::string &registration) {
  // The newline in front ties the match to the start of a line, so some other line must come
  // before the record. The text searched for is one run of lines, so a setting that is missing,
  // changed or out of order makes this false.
  return rig.registrations().find("\n" + registration) != std::string::npos;
}

// GoogleTest builds a new fixture for each test, so no test sees the registrations or files of
// another. The tests that walk a table of failures also build a rig for each row, inside the life
// of this one.
class InstallerTest : public ::testing::Test {
protected:
  // A failed ASSERT leaves only this helper, not the test that called it, which then goes on with
  // its own checks.
  void Install() {
    ProgramResult run = rig.runInstaller({"install"});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  }

  InstallerRig rig;
};

TEST_F(InstallerTest, InstallsTheRegistrationAndAWholeCopy) {
  // Read before the run, so the copy is held against what the package contained beforehand, even
  // if the installer were to change its source.
  std::string bytes = ReadWholeFile(rig.packagedLibrary());
  ProgramResult run = rig.runInstaller({"install"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, kInstalled);
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(HoldsRegistration(rig, kRegistration)) << rig.registrations();
  EXPECT_EQ(ReadWholeFile(rig.installedLibrary()), bytes);
  EXPECT_FALSE(FileExists(rig.installedLibrary() + ".new"));
}

TEST_F(InstallerTest, ReportsEachFailureOfTheInstallAndStopsThere) {
  // One way for an install to end with exit code 1, and what must be left behind. The failures use
  // the form of injectFailures: "48:-1004" makes ordinal 48 answer -1004.
  struct Row {
    const char *what;
    const char *failures;
    bool registered;  // WTRY registered before
    bool withLibrary; // the library in the working directory
    const char *out;  // also the question
    const char *err;
    const char *registration; // what the registrations file then holds of WTRY, "" for none
    bool copied;
    const char *reason = ""; // of a failed copy, on the line after err that names both paths
  };
  // The record as it stands when the install stops midway: priority and library are filled in,
  // while name and the settings after it are still empty. It is not rolled back. The library is
  // called "Web Tray.dll" here even where the file copied is "Web Tray.so".
  const char *halfRegistered = "conduit WTRY\ntype 0\npriority 4\nlibrary Web Tray.dll\nname \n"
                               "remote-db \nfolder \ntitle \nlocal-file \n";
  // The rows also pin down the order of the steps. Without HotSync Manager's path no record of
  // WTRY exists, so that failure must come before anything is registered. With the library missing
  // the record is complete, so the copy comes last and its failure leaves the registration in
  // place. In the declined row, priority 2 rather than 4 shows that the earlier record was not
  // touched.
  const Row rows[] = {
      {.what = "the third setting fails",
       .failures = "48:-1004",
       .registered = false,
       .withLibrary = true,
       .out = "",
       .err = "Unable to install conduit !\n",
       .registration = halfRegistered,
       .copied = false},
      {.what = "the registration fails",
       .failures = "67:-1004",
       .registered = false,
       .withLibrary = true,
       .out = "",
       .err = "Unable to install conduit !\n",
       .registration = "",
       .copied = false},
      {.what = "no HotSync Manager path",
       .failures = "90:-1006",
       .registered = false,
       .withLibrary = true,
       .out = "",
       .err = "Unable to install conduit !\n",
       .registration = "",
       .copied = false},
      {.what = "the library missing",
       .failures = "",
       .registered = false,
       .withLibrary = false,
       .out = "",
       .err = "Unable to copy Web Tray.so file !\n",
       .registration = kRegistration,
       .copied = false,
       .reason = "No such file or directory"},
      {.what = "reinstall declined without a terminal",
       .failures = "",
       .registered = true,
       .withLibrary = true,
       .out = "Conduit already installed.\nReinstall ? [y/N] n (no terminal; --yes reinstalls)\n",
       .err = "",
       .registration = "conduit WTRY\ntype 0\npriority 2\n",
       .copied = false},
  };
  for (const Row &row : rows) {
    // Registrations and injected failures last as long as a rig, so each row needs one of its own.
    InstallerRig fresh;
    ASSERT_TRUE(fresh.startWith(row.registered, row.withLibrary, row.failures)) << row.what;
    ProgramResult run = fresh.runInstaller({"install"});
    EXPECT_EQ(run.exitCode, 1) << row.what;
    EXPECT_EQ(run.out, row.out) << row.what;
    // Only a failed copy adds a second line. It names the packaged library twice, first as the
    // source and then as the file that the reason is about: "from P to I: P: No such file or
    // directory".
    std::string err = row.err;
    if (*row.reason != '\0')
      err += "from " + fresh.packagedLibrary() + " to " + fresh.installedLibrary() + ": " +
             fresh.packagedLibrary() + ": " + row.reason + "\n";
    EXPECT_EQ(run.err, err) << row.what;
    std::string kept = fresh.registrations();
    // The empty string needs its own branch: find("") succeeds on every text, so the check below
    // would pass even with a record left behind.
    if (*row.registration == '\0')
      EXPECT_EQ(kept.find("conduit WTRY"), std::string::npos) << row.what << "\n" << kept;
    else
      EXPECT_NE(kept.find(row.registration), std::string::npos) << row.what << "\n" << kept;
    EXPECT_EQ(FileExists(fresh.installedLibrary()), row.copied) << row.what;
  }
}

TEST_F(InstallerTest, ReinstallsOverTheRegistrationWhenTold) {
  // Priority 9 and Other.dll both differ from what an install writes (4 and Web Tray.dll), so a
  // record left as it was cannot pass for a new one.
  ASSERT_EQ(rig.hotsync({"conduits", "register", "WTRY", "Other.dll", "--priority", "9",
                         "--remote-db", "WebTrayDBMain", "--local-file", "WebTray.txt"})
                .exitCode,
            0);
  // Other contents under the same name show that the copy replaces a file already there.
  WriteWholeFile(rig.installedLibrary(), "an older library");
  ProgramResult run = rig.runInstaller({"install", "--yes"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // With --yes the question is still printed, with its answer filled in, and nothing is read from
  // a terminal.
  EXPECT_EQ(run.out, std::string("Conduit already installed.\nReinstall ? [y/N] y\n") + kInstalled);
  EXPECT_TRUE(HoldsRegistration(rig, kRegistration)) << rig.registrations();
  EXPECT_EQ(ReadWholeFile(rig.installedLibrary()), ReadWholeFile(rig.packagedLibrary()));
}

TEST_F(InstallerTest, AsksOnTheTerminalWhetherToReinstall) {
  Install();
  // Both rounds need WTRY registered, or the question would not come. Install() sees to the first,
  // and declining leaves the record for the second.
  for (const char *answer : {"n", "y"}) {
    // With the old copy gone, the file's presence afterwards tells whether this very run copied
    // it.
    std::filesystem::remove(rig.installedLibrary());
    // The session takes a program and its arguments but no folder here, so a shell changes to the
    // package folder first. With exec the installer takes the shell's place, and the exit code
    // waited for is its own.
    std::string script = "cd '" + rig.packageFolder() + "' && exec ./webtray-install install";
    PtySession session("/bin/sh", {"-c", script});
    ASSERT_TRUE(session.waitFor("Reinstall ? [y/N] ")) << session.screen();
    // The Enter key sends a carriage return, which a terminal in its usual mode hands to the
    // program as a newline.
    session.send(std::string(answer) + "\r");
    bool yes = *answer == 'y';
    EXPECT_EQ(session.wait(), yes ? 0 : 1) << session.screen();
    EXPECT_EQ(FileExists(rig.installedLibrary()), yes) << answer;
  }
}

TEST_F(InstallerTest, ReportsEachFailureOfTheUninstall) {
  // installedCopy serves twice: it says whether the library is there before the uninstall, and the
  // same is expected afterwards, since no failure listed here deletes it.
  struct Row {
    const char *what;
    const char *failures;
    bool registered;
    bool installedCopy;
    const char *err;
    bool registrationLeft;
  };
  // The registration goes first and the library second. When ordinal 65 fails, both stay. When the
  // file is gone or its folder cannot be found, the registration has already been removed and is
  // not put back. The code -1006 gives a different message from ordinal 65 than from ordinal 90.
  const Row rows[] = {
      {.what = "not registered",
       .failures = "",
       .registered = false,
       .installedCopy = true,
       .err = "Conduit not found\n",
       .registrationLeft = false},
      {.what = "an unknown result",
       .failures = "65:-1010",
       .registered = true,
       .installedCopy = true,
       .err = "Error -1010\n",
       .registrationLeft = true},
      {.what = "the registry unreadable",
       .failures = "65:-1006",
       .registered = true,
       .installedCopy = true,
       .err = "Error accessing registry\n",
       .registrationLeft = true},
      {.what = "the removal not written",
       .failures = "65:-1002",
       .registered = true,
       .installedCopy = true,
       .err = "Unable to delete\n",
       .registrationLeft = true},
      {.what = "the copy already gone",
       .failures = "",
       .registered = true,
       .installedCopy = false,
       .err = "Web Tray.so file could not be deleted\n",
       .registrationLeft = false},
      {.what = "no HotSync Manager path",
       .failures = "90:-1006",
       .registered = true,
       .installedCopy = true,
       .err = "Web Tray.so file could not be deleted\n",
       .registrationLeft = false},
  };
  for (const Row &row : rows) {
    InstallerRig fresh;
    ASSERT_EQ(fresh.runInstaller({"install"}).exitCode, 0) << row.what;
    if (!row.registered) {
      // Removing the record through hotsync leaves the library in place, which the "not
      // registered" row expects to find at the end.
      ASSERT_EQ(fresh.hotsync({"conduits", "remove", "WTRY"}).exitCode, 0);
    }
    if (!row.installedCopy)
      std::filesystem::remove(fresh.installedLibrary());
    // Injected only after the install above, which would otherwise fail too: "90:-1006" also stops
    // an install.
    fresh.injectFailures(row.failures);
    ProgramResult run = fresh.runInstaller({"uninstall"});
    EXPECT_EQ(run.exitCode, 1) << row.what;
    EXPECT_EQ(run.out, "") << row.what;
    EXPECT_EQ(run.err, std::string(row.err) + kNotUninstalled) << row.what;
    EXPECT_EQ(HoldsRegistration(fresh, kRegistration), row.registrationLeft) << row.what;
    EXPECT_EQ(FileExists(fresh.installedLibrary()), row.installedCopy) << row.what;
  }
}

// The library in HotSync Manager's folder that is the very file installs copy from (the
// installer run from the build's own folder, here the same file under a second name) stays:
// deleting it would leave nothing to install again.
TEST_F(InstallerTest, UninstallKeepsTheLibraryThatInstallsCopyFrom) {
  Install();
  // create_hard_link throws if the new name is taken, so the separate copy that Install() made has
  // to go first. After that both paths name one file.
  std::filesystem::remove(rig.installedLibrary());
  std::filesystem::create_hard_link(rig.packagedLibrary(), rig.installedLibrary());
  ProgramResult run = rig.runInstaller({"uninstall"});
  // Keeping the library counts as success: the registration is gone, and the output says why the
  // file stays.
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "Web Tray Conduit was successfuly uninstalled\n" + rig.installedLibrary() +
                         " is kept: it is the library that an install copies from\n");
  EXPECT_TRUE(FileExists(rig.packagedLibrary()));
  EXPECT_TRUE(FileExists(rig.installedLibrary()));
  EXPECT_FALSE(HoldsRegistration(rig, kRegistration));
}

TEST_F(InstallerTest, WithoutHotSyncSaysOnlySo) {
  // HotSync counts as installed only while this folder exists.
  std::filesystem::remove_all(rig.dataFolder());
  for (const char *action : {"install", "uninstall"}) {
    ProgramResult run = rig.runInstaller({action});
    EXPECT_EQ(run.exitCode, 1) << action;
    EXPECT_EQ(run.out, "") << action;
    // The whole error output for both actions: the uninstall does not add its usual closing line
    // here.
    EXPECT_EQ(run.err, "HotSync software must be installed !\n") << action;
  }
  EXPECT_FALSE(FileExists(rig.installedLibrary()));
}

TEST_F(InstallerTest, RefusesABadArgument) {
  // No word at all, an unknown action, two actions at once and an unknown option. The first
  // element spells out its type because the list's element type cannot be deduced from nested
  // braces.
  for (std::vector<std::string> words :
       {std::vector<std::string>{}, {"remove"}, {"install", "uninstall"}, {"--force"}}) {
    ProgramResult run = rig.runInstaller(words);
    // Exit code 2 sets a wrong command line apart from an action that failed, which gives 1.
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_NE(run.err.find("usage: webtray-install"), std::string::npos);
  }
  // The first three are near misses and get a suggestion. The text for "frobnicate" ends in a
  // newline, so a suggestion added after it would fail the comparison.
  const struct {
    const char *word, *said;
  } typos[] = {
      {"instal", "unknown action \"instal\" (did you mean \"install\"?)"},
      {"unistall", "unknown action \"unistall\" (did you mean \"uninstall\"?)"},
      {"--yse", "unknown option \"--yse\" (did you mean \"--yes\"?)"},
      {"frobnicate", "unknown action \"frobnicate\"\n"},
  };
  for (const auto &typo : typos) {
    ProgramResult run = rig.runInstaller({typo.word});
    EXPECT_EQ(run.exitCode, 2) << typo.word;
    // rfind with position 0 can match only at the very start, so this tests a prefix and lets more
    // text follow.
    EXPECT_EQ(run.err.rfind(std::string("webtray-install: ") + typo.said, 0), 0u) << run.err;
  }
  // Checked once after all the refused calls, among them "install" followed by "uninstall": none
  // may have registered anything.
  EXPECT_EQ(rig.registrations(), "");
}

TEST_F(InstallerTest, HotSyncRunsTheInstalledConduitUntilItIsUninstalled) {
  std::string handheld = rig.handheld(), favorites = rig.favorites();
  ASSERT_TRUE(rig.prepareHotSync());
  Install();
  std::vector<std::string> sync = {"sync",    "--handheld", handheld, "--favorites",
                                   favorites, "--user",     "Ann"};
  ProgramResult run = rig.hotsync(sync);
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  // The line carries the registered id and name, so the conduit was found through the record that
  // the installer wrote.
  EXPECT_NE(run.out.find("\nWTRY Web Tray: synchronize\n"), std::string::npos) << run.out;
  EXPECT_TRUE(FileExists(favorites + "/News/Debian.url"));
  // The path is built from the user's name and two registered settings, the folder "Web Tray" and
  // the local file "WebTray.txt".
  EXPECT_TRUE(FileExists(rig.dataFolder() + "/Ann/Web Tray/WebTray.txt"));

  run = rig.runInstaller({"uninstall"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // The installed library is a separate file here, so it is deleted and no line about keeping it
  // follows.
  EXPECT_EQ(run.out, "Web Tray Conduit was successfuly uninstalled\n");
  EXPECT_FALSE(FileExists(rig.installedLibrary()));
  EXPECT_EQ(rig.hotsync({"conduits", "list"}).out, "no conduits registered\n");
}

} // namespace
