// The terminal windows of the native library, through `hotsync conduits configure` on a
// pseudo-terminal: keys in, screen text out, then the desktop.ini files, the kept action and
// the HotSyncs that follow.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/profile.h"
#include "tests/settings/pty_session.h"
#include "tests/support/favorites_fixture.h"
#include "tests/support/file_util.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

// Two digits keep the names apart in a search of the screen: without the padding, F1 would also be
// found in F10.
std::string Numbered(int i) {
  return (i < 10 ? "F0" : "F") + std::to_string(i);
}

// Hotsync runs commands that end by themselves, Configure starts the one that waits for keys. A
// test sends keys, waits for the text they should bring up, takes the exit code from wait() and
// only then reads the files, which hotsync may still be writing before that.
class TerminalWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::filesystem::create_directories(favorites);
    std::filesystem::create_directories(handheld);
    Hotsync({"handheld", "init", handheld});
    Hotsync({"conduits", "register", "WTRY", "Web Tray.dll", "--remote-db", "WebTrayDBMain",
             "--local-file", "WebTray.txt", "--name", "Web Tray"});
  }

  // Runs hotsync with the test's data folder; its stdout.
  std::string Hotsync(std::vector<std::string> words, int exitCode = 0) {
    // Puts the option before the command. The list is a copy, so a test can pass the same one to
    // two HotSyncs.
    words.insert(words.begin(), {"--data", data});
    ProgramResult result = RunHotSync(words, temp.path());
    EXPECT_EQ(result.exitCode, exitCode) << result.out << result.err;
    return result.out;
  }
  // The folders get no synchronize value and so no desktop.ini; EscapeCancelsAndWritesNothing
  // relies on that.
  void WriteNumbered(int n) {
    std::vector<FolderLiteral> folders;
    for (int i = 0; i < n; ++i)
      folders.push_back({.name = Numbered(i),
                         .shortcuts = {{.name = "Site" + std::to_string(i),
                                        .url = "http://example.com/" + std::to_string(i)}}});
    WriteFavorites(favorites, FolderLiteral{.folders = folders});
  }
  // Starts `hotsync conduits configure WTRY` for Ann on a terminal.
  std::unique_ptr<PtySession> Configure(std::vector<std::string> extra = {}) {
    // Reads the member favorites at the time of the call, so a test can point it elsewhere first.
    // Words in extra, such as "--action-only", go to the end.
    std::vector<std::string> words = {"--data", data,  "conduits",    "configure", "WTRY",
                                      "--user", "Ann", "--favorites", favorites};
    words.insert(words.end(), extra.begin(), extra.end());
    return std::make_unique<PtySession>(BinFolder() + "hotsync", words);
  }
  // The fallback "(none)" tells a missing value from "0" and "1".
  std::string SynchronizeValue(const std::string &folder) const {
    std::string file = favorites + "/" + folder + "/desktop.ini";
    return ReadProfileText("Web Tray", "Synchronize", "(none)", file.c_str());
  }

  // Declared first, as the three paths below are built from it.
  TempDir temp;
  std::string data = temp / "data";
  std::string favorites = temp / "favorites";
  std::string handheld = temp / "handheld";
};

TEST_F(TerminalWindowTest, ScrollsTwentyFiveFoldersAndOkWritesTheTicks) {
  WriteNumbered(25);
  auto session = Configure();
  // The last position is 25 - 10 = 15. Waiting for this text first makes sure that the window has
  // been drawn before the screen is searched.
  ASSERT_TRUE(session->waitFor("scroll position 0 of 15")) << session->screen();
  EXPECT_NE(session->screen().find(" > [x] F00\n   [x] F01\n"), std::string::npos);
  EXPECT_EQ(session->screen().find("F10"), std::string::npos) << "ten rows only";
  session->send(keys::kSpace); // untick F00
  EXPECT_TRUE(session->waitFor(" > [ ] F00"));
  struct Step {
    std::string key, shown;
  };
  // The first folder shown is the position plus one: position 5 shows folders 6 to 15. Each key
  // starts from where the one before led, and Up at the top changes nothing.
  const Step steps[] = {
      {keys::kPageDown, "Folders 6-15 of 25, scroll position 5 of 15"},
      {keys::kEnd, "Folders 16-25 of 25, scroll position 15 of 15"},
      {keys::kPageUp, "Folders 11-20 of 25, scroll position 10 of 15"},
      {keys::kHome, "Folders 1-10 of 25, scroll position 0 of 15"},
      {keys::kUp, "Folders 1-10 of 25, scroll position 0 of 15"},
  };
  for (const Step &step : steps) {
    session->send(step.key);
    EXPECT_TRUE(session->waitFor(step.shown)) << step.shown << "\n" << session->screen();
  }
  EXPECT_TRUE(session->waitFor(" > [ ] F00")) << "the untick came back with the folder";
  // Nine Downs lead from F00 to F09 in the bottom row. The tenth scrolls by one and puts the
  // cursor on F10.
  for (int i = 0; i < 9; ++i)
    session->send(keys::kDown);
  session->send(keys::kDown); // past the bottom row: one line down
  EXPECT_TRUE(session->waitFor(" > [x] F10\n")) << session->screen();
  EXPECT_TRUE(session->waitFor("scroll position 1 of 15"));
  session->send(keys::kSpace); // untick F10
  // Space and Enter are sent without a wait between them, as the terminal delivers keys in order.
  session->send(keys::kEnter);
  EXPECT_EQ(session->wait(), 0);
  EXPECT_NE(session->screen().find("synchronize for the next HotSync of Ann only"),
            std::string::npos)
      << session->screen();
  // The unticked F00 was far out of view in between and is still saved as "0"; folders that were
  // never touched get "1".
  for (int i = 0; i < 25; ++i)
    EXPECT_EQ(SynchronizeValue(Numbered(i)), i == 0 || i == 10 ? "0" : "1") << Numbered(i);
}

TEST_F(TerminalWindowTest, SaysSoWhenTheFavoritesFolderHasNoSubfolder) {
  auto session = Configure();
  ASSERT_TRUE(session->waitFor("synchronized\n\n   The favorites folder has no subfolders.\n"))
      << session->screen();
  session->send(keys::kDown); // nothing to move over
  session->send(keys::kEnter);
  EXPECT_EQ(session->wait(), 0);
  // OK with nothing to list must not leave a file in the Favorites folder itself.
  EXPECT_TRUE(std::filesystem::is_empty(favorites));
}

TEST_F(TerminalWindowTest, ShowsFolderNamesInTheTerminalsCharacterSet) {
  // The bytes C3 A9 are one character in UTF-8. The "C" locale cannot show it, so the second row
  // expects the visible escape \xE9, the character's code in a single byte.
  WriteFavorites(favorites,
                 FolderLiteral{.folders = {{.name = "Caf\xC3\xA9",
                                            .shortcuts = {{.name = "Menu", .url = "http://m/"}}}}});
  for (const auto &[locale, shown] : {std::pair<const char *, const char *>{"C.UTF-8", "Caf\xC3\xA9"},
                                      {"C", "Caf\\xE9"}}) {
    SCOPED_TRACE(locale);
    // The child process takes over the environment when it starts, so the locale is set before
    // Configure and removed right after it. LC_ALL overrides the other locale variables.
    setenv("LC_ALL", locale, 1);
    auto session = Configure();
    unsetenv("LC_ALL");
    ASSERT_TRUE(session->waitFor(std::string(" > [x] ") + shown + "\n")) << session->screen();
    session->send(keys::kEscape);
    EXPECT_EQ(session->wait(), 0);
  }
}

TEST_F(TerminalWindowTest, EscapeCancelsAndWritesNothing) {
  WriteNumbered(3);
  auto session = Configure();
  ASSERT_TRUE(session->waitFor("[x] F02")) << session->screen();
  session->send(keys::kSpace);
  session->send("s");
  ASSERT_TRUE(session->waitFor("Change HotSync Action"));
  // The cursor starts on "Synchronize", so two Downs reach "Handheld overwrites desktop"; Space
  // picks it and Enter returns to the settings.
  session->send(keys::kDown);
  session->send(keys::kDown);
  session->send(keys::kSpace);
  session->send(keys::kEnter);
  ASSERT_TRUE(session->waitFor("Web Tray Settings"));
  session->send(keys::kEscape);
  // Cancelling is not an error: the exit code is 0, and only the text says that nothing changed.
  EXPECT_EQ(session->wait(), 0);
  EXPECT_NE(session->screen().find("cancelled; nothing changed"), std::string::npos);
  for (int i = 0; i < 3; ++i)
    EXPECT_FALSE(FileExists(favorites + "/" + Numbered(i) + "/desktop.ini"));
  // The action was confirmed in its own window, but it is kept only if the settings window is
  // confirmed as well.
  EXPECT_FALSE(FileExists(data + "/sync-actions.txt"));
}

TEST_F(TerminalWindowTest, AnActionForTheNextHotSyncHoldsForExactlyOne) {
  WriteNumbered(2);
  auto session = Configure();
  ASSERT_TRUE(session->waitFor("[x] F01")) << session->screen();
  session->send("s");
  ASSERT_TRUE(session->waitFor(" > (*) Synchronize the files")) << session->screen();
  session->send(keys::kDown);
  session->send(keys::kDown);
  session->send(keys::kSpace);
  ASSERT_TRUE(session->waitFor(" > (*) Handheld overwrites desktop")) << session->screen();
  // With this box left empty the choice holds for the next HotSync only;
  // ActionOnlyMakesAStandingChoice ticks it.
  EXPECT_NE(session->screen().find("[ ] Set as default"), std::string::npos);
  session->send(keys::kEnter);
  ASSERT_TRUE(session->waitFor("Web Tray Settings"));
  session->send(keys::kEnter);
  EXPECT_EQ(session->wait(), 0);
  EXPECT_NE(session->screen().find("handheld-overwrites-desktop for the next HotSync of Ann only"),
            std::string::npos)
      << session->screen();
  EXPECT_NE(Hotsync({"conduits", "list", "--user", "Ann"})
                .find("  next        handheld-overwrites-desktop (the next HotSync only)\n"),
            std::string::npos);

  std::vector<std::string> sync = {"sync",    "--handheld", handheld, "--favorites",
                                   favorites, "--user",     "Ann"};
  // The first HotSync uses the action and removes it. The second therefore synchronizes, and the
  // list has no "next" line any more.
  EXPECT_NE(Hotsync(sync).find("\nWTRY Web Tray: handheld-overwrites-desktop\n"),
            std::string::npos);
  EXPECT_NE(Hotsync(sync).find("\nWTRY Web Tray: synchronize\n"), std::string::npos);
  EXPECT_EQ(Hotsync({"conduits", "list", "--user", "Ann"}).find("next"), std::string::npos);
}

// Without --user and --favorites the settings are those of the data folder's one user, with the
// Favorites folder that the user's HotSyncs remembered.
TEST_F(TerminalWindowTest, ShowsTheRememberedFolderOfTheOneUser) {
  // This HotSync makes hotsync remember Ann and her Favorites folder. The folder is still empty
  // then; its subfolders are written afterwards and must show all the same.
  Hotsync({"sync", "--handheld", handheld, "--favorites", favorites, "--user", "Ann"});
  WriteNumbered(2);
  // Started directly, because Configure would pass --user and --favorites.
  auto session = std::make_unique<PtySession>(
      BinFolder() + "hotsync", std::vector<std::string>{"--data", data, "conduits", "configure",
                                                        "WTRY"});
  ASSERT_TRUE(session->waitFor("[x] F01")) << session->screen();
  session->send(keys::kEnter);
  EXPECT_EQ(session->wait(), 0);
  EXPECT_NE(session->screen().find("HotSync of Ann"), std::string::npos) << session->screen();
}

TEST_F(TerminalWindowTest, ActionOnlyMakesAStandingChoice) {
  auto session = Configure({"--action-only"});
  ASSERT_TRUE(session->waitFor("Change HotSync Action\nWeb Tray\n")) << session->screen();
  EXPECT_EQ(session->screen().find("Web Tray Settings"), std::string::npos);
  // Three Downs lead from "Synchronize", the first choice, to "Do nothing"; one more reaches the
  // box "Set as default".
  for (int i = 0; i < 3; ++i)
    session->send(keys::kDown);
  session->send(keys::kSpace); // Do nothing
  session->send(keys::kDown);
  session->send(keys::kSpace); // Set as default
  ASSERT_TRUE(session->waitFor(" > [x] Set as default")) << session->screen();
  session->send(keys::kEnter);
  EXPECT_EQ(session->wait(), 0);
  EXPECT_NE(session->screen().find("do-nothing for every HotSync of Ann"), std::string::npos)
      << session->screen();
  EXPECT_NE(Hotsync({"conduits", "list", "--user", "Ann"}).find("  standing    do-nothing\n"),
            std::string::npos);
  std::vector<std::string> sync = {"sync",    "--handheld", handheld, "--favorites",
                                   favorites, "--user",     "Ann"};
  // Run twice to show that a standing action is not used up, unlike one for the next HotSync.
  EXPECT_TRUE(Hotsync(sync).ends_with("\nWTRY Web Tray: do nothing\n"));
  EXPECT_TRUE(Hotsync(sync).ends_with("\nWTRY Web Tray: do nothing\n"))
      << "a standing action stays";
  // The option counts for this run although the standing action is still "do nothing".
  EXPECT_NE(Hotsync({"sync", "--handheld", handheld, "--favorites", favorites, "--user", "Ann",
                     "--action", "synchronize"})
                .find("\nWTRY Web Tray: synchronize\n"),
            std::string::npos)
      << "--action still overrides";
}

TEST_F(TerminalWindowTest, AMissingFavoritesFolderIsSaidBeforeTheActionWindow) {
  // Changes the member that Configure reads. The folder is never created, so hotsync cannot find
  // it.
  favorites = temp / "missing";
  auto session = Configure();
  ASSERT_TRUE(session->waitFor("Web Tray Conduit Error\n\n! Can't determine the location of "
                               "favorites folder\n"))
      << session->screen();
  session->send(keys::kEnter);
  ASSERT_TRUE(session->waitFor("Change HotSync Action")) << session->screen();
  session->send(keys::kEscape);
  EXPECT_EQ(session->wait(), 0);
  EXPECT_NE(session->screen().find("cancelled"), std::string::npos);
}

TEST_F(TerminalWindowTest, OkSaysWhichFoldersCouldNotBeSaved) {
  WriteFavorites(favorites, FolderLiteral{.folders = {{.name = "Locked", .synchronize = 1},
                                                      {.name = "Open"}}});
  std::string locked = favorites + "/Locked/desktop.ini";
  // The file has to exist before its permissions can be changed; WriteFavorites creates it because
  // Locked has a synchronize value.
  ASSERT_TRUE(std::filesystem::exists(locked));
  // Without write permission this one folder cannot be saved, while Open still can.
  std::filesystem::permissions(locked, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::group_read);
  auto session = Configure();
  ASSERT_TRUE(session->waitFor("[x] Open")) << session->screen();
  session->send(keys::kEnter);
  ASSERT_TRUE(session->waitFor("Web Tray Conduit Error\n\n! The choice for these favorites "
                               "folders could not be saved:\nLocked\n"))
      << session->screen();
  // The first Enter was OK in the settings window; this one answers the error box. The action is
  // still kept and the exit code is 0.
  session->send(keys::kEnter);
  EXPECT_EQ(session->wait(), 0);
  EXPECT_NE(session->screen().find("synchronize for the next HotSync of Ann only"),
            std::string::npos)
      << session->screen();
  EXPECT_EQ(SynchronizeValue("Open"), "1");
}

} // namespace
