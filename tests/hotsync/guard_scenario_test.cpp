// Whole HotSyncs through the host and the real conduit where the command line would once have
// lost bookmarks: a wrong --favorites, a forgotten --user, a handheld initialised anew. Both
// sides are literals; after every run each bookmark that either side held before it is
// accounted for.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "palm/handheld.h"
#include "palm/host_environment.h"
#include "tests/hotsync/host_fixture.h"
#include "tests/support/favorites_fixture.h"
#include "tests/support/handheld_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// A bookmark as both sides hold it: category, name and URL.
using Item = std::tuple<std::string, std::string, std::string>;

std::set<Item> Items(const FolderLiteral &favorites) {
  std::set<Item> items;
  for (const ShortcutLiteral &shortcut : favorites.shortcuts)
    items.insert({"unfiled", shortcut.name, shortcut.url.value_or("")});
  for (const FolderLiteral &folder : favorites.folders)
    for (const ShortcutLiteral &shortcut : folder.shortcuts)
      items.insert({folder.name, shortcut.name, shortcut.url.value_or("")});
  return items;
}

std::set<Item> Items(const HandheldLiteral &handheld) {
  std::set<Item> items;
  for (const CategoryDbLiteral &category : handheld.categories)
    for (const RecordLiteral &record : category.records)
      items.insert({category.name, record.name, record.url});
  return items;
}

const FolderLiteral kDesktop = {
    .shortcuts = {{"Desk", "http://desk.example/"}},
    .folders = {{.name = "Reading", .shortcuts = {{"Book", "http://book.example/"}}}}};

class GuardScenarioTest : public HostTest {
protected:
  void SetUp() override {
    HostTest::SetUp();
    fs::create_directory(empty);
    fs::create_directory(temp / "lib");
    WriteFavorites(favorites, kDesktop);
    Host({"conduits", "register", "WTRY", "Web Tray.dll", "--remote-db", "WebTrayDBMain",
          "--local-file", "WebTray.txt"});
    Host({"handheld", "init", handheld});
    Host({"handheld", "add", handheld, "News", "Example", "http://example.com/"});
  }

  // Runs words and expects success.
  ProgramResult Host(const std::vector<std::string> &words) {
    ProgramResult result = Run(words);
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    return result;
  }
  // Runs words, which must be refused with exit code 2 and a message holding said, changing
  // neither side.
  void ExpectRefused(const std::vector<std::string> &words, const std::string &said) {
    FolderLiteral desktopBefore = ReadFavorites(favorites);
    HandheldLiteral handheldBefore = Handheld();
    ProgramResult result = Run(words);
    EXPECT_EQ(result.exitCode, 2) << result.out << result.err;
    EXPECT_NE(result.err.find(said), std::string::npos) << result.err;
    EXPECT_EQ(ReadFavorites(favorites), desktopBefore);
    EXPECT_EQ(Handheld(), handheldBefore);
  }
  HandheldLiteral Handheld() {
    return SortedHandheld(ReadHandheld(*palm::MakeFolderHandheld(handheld)));
  }

  // A HotSync that must succeed and keep every bookmark of both sides but those in deleted;
  // afterwards both sides hold the same bookmarks.
  void SyncKeepingAll(const std::vector<std::string> &options, const std::set<Item> &deleted = {}) {
    std::set<Item> before = Items(ReadFavorites(favorites));
    for (const Item &item : Items(Handheld()))
      before.insert(item);
    std::vector<std::string> words = {"sync", "--handheld", handheld};
    words.insert(words.end(), options.begin(), options.end());
    Host(words);
    std::set<Item> desktop = Items(ReadFavorites(favorites));
    std::set<Item> onHandheld = Items(Handheld());
    for (const Item &item : before) {
      bool gone = deleted.count(item) != 0;
      EXPECT_EQ(desktop.count(item) == 0, gone) << "desktop: " << std::get<1>(item);
      EXPECT_EQ(onHandheld.count(item) == 0, gone) << "handheld: " << std::get<1>(item);
    }
    EXPECT_EQ(desktop, onHandheld);
  }

  std::string empty = temp / "Empty";
};

const Item kExample = {"News", "Example", "http://example.com/"};

TEST_F(GuardScenarioTest, AnotherFavoritesFolderIsRefusedUnlessItMoved) {
  SyncKeepingAll({"--favorites", favorites, "--user", "Ann"});
  ExpectRefused({"sync", "--handheld", handheld, "--favorites", empty},
                "the Favorites folder of Ann is " + favorites + ", not " + empty);
  EXPECT_TRUE(fs::is_empty(empty));
  // Without --favorites the remembered folder is the user's.
  SyncKeepingAll({});

  std::string moved = temp / "Moved";
  fs::rename(favorites, moved);
  std::string remembered = favorites;
  favorites = moved;
  ExpectRefused({"sync", "--handheld", handheld},
                "the Favorites folder of Ann, " + remembered + ", is not there");
  SyncKeepingAll({"--favorites", moved, "--favorites-moved"});
  SyncKeepingAll({});
}

TEST_F(GuardScenarioTest, TheHandheldKnowsItsUser) {
  ExpectRefused({"sync", "--handheld", handheld, "--favorites", favorites},
                "has no HotSync user yet: give --user NAME");
  SyncKeepingAll({"--favorites", favorites, "--user", "Ann"});
  ExpectRefused({"sync", "--handheld", handheld, "--user", "Bob"},
                "belongs to HotSync user \"Ann\", not \"Bob\"");
  // A bookmark deleted on the handheld stays deleted: the HotSync is Ann's, not a first one.
  Host({"handheld", "remove", handheld, "News", "Example"});
  SyncKeepingAll({}, {kExample});
  EXPECT_TRUE(fs::exists(data + "/Ann/Web Tray/WebTray.txt"));
  EXPECT_FALSE(fs::exists(data + "/user"));
}

TEST_F(GuardScenarioTest, AHandheldInitialisedAnewLosesNoDesktopFolder) {
  SyncKeepingAll({"--favorites", favorites, "--user", "Ann"});
  FolderLiteral desktop = ReadFavorites(favorites);
  for (const std::string &name : palm::MakeFolderHandheld(handheld)->ListDatabases())
    fs::remove(handheld + "/" + name + ".pdb");
  Host({"handheld", "init", handheld});
  // The new category list has another record id than the snapshot's: the conduit takes the
  // desktop as it stands and gives it to the handheld whole.
  SyncKeepingAll({});
  EXPECT_EQ(ReadFavorites(favorites), desktop);
  EXPECT_EQ(Items(Handheld()), Items(desktop));
}

// The lines of a summary that tell what changed: each side's counts and names.
std::string ChangeLines(const std::string &out) {
  std::string lines;
  size_t start = 0;
  for (size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
    std::string line = out.substr(start, end - start);
    if (line.rfind("  handheld:", 0) == 0 || line.rfind("  desktop :", 0) == 0 ||
        line.rfind("    ", 0) == 0)
      lines += line + "\n";
  }
  return lines;
}

// A dry run tells the changes that the HotSync after it makes, and touches nothing.
TEST_F(GuardScenarioTest, ADryRunTellsWhatTheHotSyncThenDoes) {
  SyncKeepingAll({"--favorites", favorites, "--user", "Ann"});
  Host({"handheld", "rename-category", handheld, "News", "Headlines"});
  Host({"handheld", "add", handheld, "Headlines", "Second", "http://second.example/"});
  fs::remove(favorites + "/Desk.url");
  const auto handheldBefore = FolderContents(handheld);
  const auto favoritesBefore = FolderContents(favorites);
  const auto dataBefore = FolderContents(data);

  ProgramResult dry = Host({"sync", "--handheld", handheld, "--dry-run", "--verbose"});
  EXPECT_NE(dry.out.find("(dry run: on copies; nothing real changes)"), std::string::npos);
  EXPECT_EQ(FolderContents(handheld), handheldBefore);
  EXPECT_EQ(FolderContents(favorites), favoritesBefore);
  EXPECT_EQ(FolderContents(data), dataBefore);
  std::string told = ChangeLines(dry.out);
  EXPECT_EQ(told, "  handheld: bookmarks 1 removed\n"
                  "    bookmark removed unfiled/Desk\n"
                  "  desktop : bookmarks 1 added; categories 1 renamed\n"
                  "    category renamed News -> Headlines\n"
                  "    bookmark added Headlines/Second\n");
  ProgramResult real = Host({"sync", "--handheld", handheld, "--verbose"});
  EXPECT_EQ(ChangeLines(real.out), told);
  EXPECT_NE(
      real.out.find("  conduit log: " + data + sep + "Ann" + sep + "Web Tray" + sep + "log.txt\n"),
      std::string::npos)
      << real.out;
}

// Each overwrite tells what it deleted as well as what it wrote, and neither touches an excluded
// folder or the handheld's category of its name: handheld overwrites desktop deletes only the
// shortcut the handheld lacks and leaves those that hold what it would write; desktop overwrites
// handheld deletes and makes anew every category database but the excluded one's.
TEST_F(GuardScenarioTest, TheOverwritesTellWhatTheyDeleteAndLeaveExcludedFoldersAlone) {
  SyncKeepingAll({"--favorites", favorites, "--user", "Ann"});
  const FolderLiteral privateFolder = {
      .name = "Private", .synchronize = 0, .shortcuts = {{"Bank", "http://bank.example/"}}};
  WriteFavorites(favorites, {.folders = {privateFolder}});
  Host({"handheld", "add", handheld, "Private", "Doctor", "http://doctor.example/"});
  const Item doctor = {"Private", "Doctor", "http://doctor.example/"};
  const Item bank = {"Private", "Bank", "http://bank.example/"};
  WriteFavorites(favorites, {.shortcuts = {{"Extra", "http://extra.example/"}}});

  ProgramResult overwritten = Host(
      {"sync", "--handheld", handheld, "--action", "handheld-overwrites-desktop", "--verbose"});
  EXPECT_EQ(ChangeLines(overwritten.out), "  handheld: no bookmark changed\n"
                                          "  desktop : bookmarks 1 removed\n"
                                          "    bookmark removed unfiled/Extra\n");
  EXPECT_TRUE(Items(ReadFavorites(favorites)).count(bank));
  EXPECT_TRUE(Items(Handheld()).count(doctor));

  ProgramResult made = Host(
      {"sync", "--handheld", handheld, "--action", "desktop-overwrites-handheld", "--verbose"});
  EXPECT_EQ(ChangeLines(made.out), "  handheld: bookmarks 3 added; categories 3 added, 3 removed\n"
                                   "    category added News\n"
                                   "    category added Reading\n"
                                   "    category added unfiled\n"
                                   "    category removed News, with the bookmarks in it\n"
                                   "    category removed Reading, with the bookmarks in it\n"
                                   "    category removed unfiled, with the bookmarks in it\n"
                                   "    bookmark added News/Example\n"
                                   "    bookmark added Reading/Book\n"
                                   "    bookmark added unfiled/Desk\n"
                                   "  desktop : no bookmark changed\n");
  EXPECT_TRUE(Items(ReadFavorites(favorites)).count(bank));
  EXPECT_TRUE(Items(Handheld()).count(doctor));

  ProgramResult after = Host({"sync", "--handheld", handheld});
  EXPECT_EQ(ChangeLines(after.out), "  handheld: no bookmark changed\n"
                                    "  desktop : no bookmark changed\n");
}

// A handheld that lost its databases comes back from the backup taken before the last HotSync,
// and the HotSync after the restore finds both sides in step.
TEST_F(GuardScenarioTest, ARestoredBackupSyncsWithoutLoss) {
  SyncKeepingAll({"--favorites", favorites, "--user", "Ann"});
  SyncKeepingAll({});
  HandheldLiteral synced = Handheld();
  FolderLiteral desktop = ReadFavorites(favorites);
  for (const std::string &name : palm::MakeFolderHandheld(handheld)->ListDatabases())
    fs::remove(handheld + "/" + name + ".pdb");
  ProgramResult restored = Host({"handheld", "restore", handheld});
  EXPECT_NE(restored.out.find("put back"), std::string::npos) << restored.out;
  EXPECT_EQ(Handheld(), synced);
  ProgramResult after = Host({"sync", "--handheld", handheld});
  EXPECT_NE(after.out.find("  handheld: no bookmark changed\n  desktop : no bookmark changed\n"),
            std::string::npos)
      << after.out;
  EXPECT_EQ(Handheld(), synced);
  EXPECT_EQ(ReadFavorites(favorites), desktop);
  // The backups of the two HotSyncs, oldest first: the wiped handheld held nothing to keep,
  // and the HotSync after the restore found the handheld as the newest backup holds it.
  std::string list = Host({"handheld", "restore", handheld, "--list"}).out;
  EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 2) << list;
  EXPECT_NE(restored.out.find("(the handheld held no database, so there was nothing to keep of "
                              "it)"),
            std::string::npos)
      << restored.out;
}

// A backup is kept only of a handheld that a conduit is about to change and that the newest
// backup does not hold already, so that runs which change nothing do not push the backups worth
// having out of the last few; the list tells each one's time and what it holds.
TEST_F(GuardScenarioTest, BackupsAreKeptOfWhatAConduitIsAboutToChange) {
  auto backups = [&] { return Host({"handheld", "restore", handheld, "--list"}).out; };
  auto lines = [](const std::string &text) { return std::count(text.begin(), text.end(), '\n'); };
  SyncKeepingAll({"--favorites", favorites, "--user", "Ann"});
  SyncKeepingAll({});
  const std::string two = backups();
  ASSERT_EQ(lines(two), 2) << two;

  struct Row {
    const char *rule;
    std::vector<std::string> sync;
    const char *said; // in the output of the run
  };
  const Row rows[] = {
      {"a HotSync that changes nothing keeps the newest",
       {},
       ", which holds the handheld as it is"},
      {"do-nothing calls no conduit", {"--action", "do-nothing"}, "WTRY Web Tray: do nothing\n"},
  };
  for (const Row &row : rows) {
    std::vector<std::string> words = {"sync", "--handheld", handheld};
    words.insert(words.end(), row.sync.begin(), row.sync.end());
    ProgramResult run = Host(words);
    EXPECT_NE(run.out.find(row.said), std::string::npos) << row.rule << "\n" << run.out;
    EXPECT_EQ(backups(), two) << row.rule;
  }
  // The conduit's shortcut stamps only ever spare reads: a run that finds nothing else changed
  // keeps the newest too.
  std::ofstream(data + "/Ann/Web Tray/shortcuts.stamps", std::ios::binary) << "other stamps";
  ProgramResult stamped = Host({"sync", "--handheld", handheld});
  EXPECT_NE(stamped.out.find(", which holds the handheld as it is"), std::string::npos)
      << stamped.out;
  EXPECT_EQ(backups(), two);

  // A run whose only conduit cannot be loaded fails before any conduit starts.
  Host({"conduits", "remove", "WTRY"});
  for (const char *name : {"/Broken.dll", "/Broken.so"})
    std::ofstream(temp / "lib" + name, std::ios::binary) << "not a library";
  Host({"conduits", "register", "BRKN", temp / "lib" + "/Broken.dll"});
  ProgramResult broken = Run({"sync", "--handheld", handheld});
  EXPECT_EQ(broken.exitCode, 1) << broken.out << broken.err;
  EXPECT_NE(broken.err.find("BRKN: cannot load "), std::string::npos) << broken.err;
  EXPECT_EQ(broken.out.find("backup"), std::string::npos) << broken.out;
  EXPECT_EQ(backups(), two);

  // Each line: the backup's name, its time and what its handheld holds.
  const std::string kTime = "[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} UTC";
  EXPECT_TRUE(std::regex_match(two, std::regex("[0-9]{8}-[0-9]{6}(-[0-9]{2})? +" + kTime +
                                               "  1 category, 1 bookmark\n"
                                               "[0-9]{8}-[0-9]{6}(-[0-9]{2})? +" +
                                               kTime + "  3 categories, 3 bookmarks\n")))
      << two;
}

// A backup holds the handheld and the conduit folder as they were before its HotSync, however
// the HotSyncs after it change the databases and the snapshot (the backup may share their bytes
// with the originals until those are replaced).
TEST_F(GuardScenarioTest, ABackupKeepsTheBytesOfItsTime) {
  SyncKeepingAll({"--favorites", favorites, "--user", "Ann"});
  Host({"handheld", "add", handheld, "News", "Second", "http://second.example/"});
  const auto handheldBefore = FolderContents(handheld);
  const auto conduitBefore = FolderContents(data + "/Ann/Web Tray");
  std::string backups = data + "/Ann/backups/";
  SyncKeepingAll({});
  std::string list = Host({"handheld", "restore", handheld, "--list"}).out;
  ASSERT_EQ(std::count(list.begin(), list.end(), '\n'), 2) << list;
  std::vector<std::string> names;
  for (const auto &entry : fs::directory_iterator(backups))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  std::string backup = backups + names.back();

  // A change on each side rewrites a database, the category list and the snapshot again.
  Host({"handheld", "add", handheld, "News", "Third", "http://third.example/"});
  std::ofstream(favorites + "/Fourth.url", std::ios::binary)
      << "[InternetShortcut]\r\nURL=http://fourth.example/\r\n";
  SyncKeepingAll({});
  ASSERT_NE(FolderContents(handheld), handheldBefore);
  EXPECT_EQ(FolderContents(backup + "/handheld"), handheldBefore);
  EXPECT_EQ(FolderContents(backup + "/conduits/Web Tray"), conduitBefore);
}

} // namespace
