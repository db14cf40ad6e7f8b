// The hotsync program from the outside: help, errors and exit codes, the Conduit Manager
// commands, the handheld tools, and HotSyncs through a probe conduit that reports what it got.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "api/sync_manager.h"
#include "conduit/handheld/records.h"
#include "hotsync/handheld_contents.h"
#include "palm/handheld.h"
#include "palm/host_environment.h"
#include "platform/ansi_path.h"
#include "platform/composed_names.h"
#include "tests/hotsync/host_fixture.h"
#include "tests/support/file_util.h"
#include "tests/support/run_program.h"
#include "tests/support/scoped_variable.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Drives the hotsync program with lists of words and judges it by its exit code, its two output
// streams and the files it leaves behind. A typical test makes a handheld with PrepareHandheld,
// registers the probe or the real conduit, and then runs sync, which needs both. The probe writes
// what it was handed into the user's data folder, where ProbeReport reads it back, and environment
// variables set its answer and the program's clock. Tests of refusals take the contents of the
// folders first and compare them afterwards, so that a refused command is also shown to have
// written nothing.
class HotSyncCommandLineTest : public HostTest {
protected:
  void SetUp() override {
    HostTest::SetUp();
    // Each test starts with a probe that answers 0. ConduitFailuresExitOneWithTheResult puts
    // another number here to make the conduit fail, and sets 0 again before it goes on.
    SetEnvironmentValue("WEBTRAY_PROBE_RESULT", "0");
  }

  // A handheld with one category of one bookmark and one empty category.
  void PrepareHandheld() {
    // The handheld remembers Alice as its HotSync user, so later syncs with it may leave out
    // --user. A folder takes this only once: init of a handheld that has its databases is refused
    // with "already".
    RunOk({"handheld", "init", handheld, "--user", "Alice"});
    // Adding to a category that does not exist yet makes it. The three short texts differ from
    // each other, so that a text that landed in the wrong place, or was changed by an edit of
    // another, shows in the list.
    RunOk(
        {"handheld", "add", handheld, "News", "Example", "http://example.com/", "t3", "t4", "t5"});
    RunOk({"handheld", "add", handheld, "Empty"});
  }
  void RegisterProbe(const std::string &library = "probe_conduit.dll") {
    // The folder given here is the one that ProbeReport looks in, so the two must change together.
    // It differs from the library's name on purpose of the checks: a conduit called with the
    // default folder would leave its report where ProbeReport does not find it.
    RunOk({"conduits", "register", "PROB", library, "--remote-db", "WebTrayDBMain", "--local-file",
           "Probe.txt", "--folder", "Probe Folder"});
  }
  // The probe's report as key=value pairs.
  std::map<std::string, std::string> ProbeReport(const std::string &user) {
    std::map<std::string, std::string> report;
    std::string file = temp / "data" + sep + user + sep + "Probe Folder" + sep + "probe.txt";
    // No report means that the conduit was never run for this user, and the map stays empty.
    // DoNothingCallsNoConduit relies on this, so a missing file must not count as a failure here.
    if (!FileExists(file))
      return report;
    std::string text = ReadWholeFile(file);
    size_t start = 0;
    // Takes one line per turn, up to its newline. A last line without a newline is left out, so
    // the report has to end each pair with one.
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
      std::string line = text.substr(start, end - start);
      // Only the first equals sign divides, since a value may hold more of them: "open=0
      // records=2" becomes the key "open" with the value "0 records=2".
      size_t equals = line.find('=');
      report[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return report;
  }
};

// Asking for help wins over whatever else the words lack: "sync --handheld x -h" names a folder
// that is not there and still exits 0 with the help of sync. The runs go through RunAsGiven, so
// help is also shown to need no data folder.
TEST_F(HotSyncCommandLineTest, EveryCommandHasItsOwnHelpAndTheVersion) {
  struct Case {
    std::vector<std::string> words;
    const char *usage;
  };
  const Case cases[] = {
      {{"--help"}, "Usage: hotsync [OPTIONS]"},
      {{"-h"}, "Usage: hotsync [OPTIONS]"},
      {{"conduits", "--help"}, "Usage: hotsync conduits"},
      {{"conduits", "register", "--help"}, "Usage: hotsync conduits register"},
      {{"conduits", "list", "-h"}, "Usage: hotsync conduits list"},
      {{"sync", "--help"}, "Usage: hotsync sync"},
      {{"sync", "--handheld", "x", "-h"}, "Usage: hotsync sync"},
      {{"log", "--help"}, "Usage: hotsync log"},
      {{"handheld", "--help"}, "Usage: hotsync handheld"},
      {{"handheld", "add", "--help"}, "Usage: hotsync handheld add"},
      {{"handheld", "edit", "-h"}, "Usage: hotsync handheld edit"},
  };
  for (const Case &c : cases) {
    ProgramResult result = RunAsGiven(c.words);
    EXPECT_EQ(result.exitCode, 0) << c.usage;
    EXPECT_NE(result.out.find(c.usage), std::string::npos) << c.usage << result.out;
    EXPECT_EQ(result.err, "");
  }
  EXPECT_NE(RunAsGiven({"sync", "--help"}).out.find("\"X.so\""), std::string::npos);
  EXPECT_NE(RunAsGiven({"handheld", "--help"}).out.find("rename-category"), std::string::npos);
  ProgramResult version = RunAsGiven({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  // With 0 as its last argument rfind can match only at the very start, so this tests for a
  // prefix. The version after the name is left open and the test need not change with it.
  EXPECT_EQ(version.out.rfind("hotsync ", 0), 0u) << version.out;
}

// Options in any order, after their command too, as --opt=value, and "--" before a positional
// argument that looks like an option.
TEST_F(HotSyncCommandLineTest, OptionsFollowTheConventions) {
  // No --user is given here, so the handheld has no HotSync user, and the sync further down has to
  // name Alice itself.
  RunOk({"handheld", "init", "--root=Links", handheld});
  // RunAsGiven and not Run, because Run would put --data in front of the command, and here the
  // option has to stand among the arguments after it. The "--" ends the options, so "--dash" is
  // taken as the bookmark's name.
  ProgramResult added = RunAsGiven(
      {"handheld", "add", handheld, "--data", data, "News", "--", "--dash", "http://d/"});
  EXPECT_EQ(added.exitCode, 0) << added.err;
  EXPECT_NE(RunOk({"handheld", "list", handheld}).out.find("\"--dash\""), std::string::npos);
  RegisterProbe();
  ProgramResult synced = RunAsGiven({"sync", "--user=Alice", "--favorites", favorites, "--handheld",
                                     handheld, "--data=" + data, "--action=1"});
  EXPECT_EQ(synced.exitCode, 0) << synced.out << synced.err;
  // The action was given as the number 1 in the --opt=value form. The probe reports the number it
  // received, which shows that the value came through the parsing whole and reached the conduit.
  EXPECT_EQ(ProbeReport("Alice")["syncType"], "1");
}

TEST_F(HotSyncCommandLineTest, BadArgumentsAreOneLineAndExitTwoAndChangeNothing) {
  PrepareHandheld();
  // A second category for the rename case below: renaming News to Other is refused only because
  // Other is there already.
  RunOk({"handheld", "add", handheld, "Other"});
  // With a conduit registered the sync cases get past the check for an empty registration list and
  // reach the faults they are about. The message on a folder without a main database names this
  // conduit, PROB.
  RegisterProbe();
  std::string malformed = temp / "malformed";
  fs::create_directory(malformed);
  // The file has the right name, so the folder passes as a handheld and the fault is found only
  // when the database is read: these 22 bytes are fewer than the 78 of the header.
  WriteWholeFile(malformed + sep + "WebTrayDBMain.pdb", "too short for a header");
  // A sound handheld but for the journal of changes beside its main database.
  std::string damagedJournal = temp / "damaged journal";
  // The copy is made after the handheld is complete, so its databases are good and the journal
  // written next is the only thing wrong with it.
  fs::copy(handheld, damagedJournal);
  WriteWholeFile(damagedJournal + sep + "WebTrayDBMain.journal", std::string(24, 'x'));
  // This folder is never made. Some cases need a path that does not exist, and the init cases with
  // a bad --version or --flags must be refused before they create it, which the last line of the
  // test checks.
  std::string missing = temp / "missing";

  struct Case {
    std::vector<std::string> words;
    std::string said; // a part of the one line on stderr
  };
  // Each case is refused and changes nothing, so the cases do not depend on their order. Many name
  // x.dll, which does not exist, and still expect the message about the wrong option: arguments
  // are checked before the library is looked for. The numbers sit just past a limit: 256 does not
  // fit in a byte, 0x10000 does not fit in two, and 4294967296 cut to 32 bits would be 0, which is
  // the number of synchronize.
  const Case cases[] = {
      {{}, "no command"},
      {{"frobnicate"}, "unknown command \"frobnicate\""},
      {{"synk"}, "unknown command \"synk\" (did you mean \"sync\"?)"},
      {{"conduits"}, "conduits needs register, list, remove or configure"},
      {{"conduits", "register", "WTRY"}, "missing LIBRARY"},
      {{"conduits", "register", "WT", "x.dll"}, "\"WT\" is not a creator"},
      {{"conduits", "register", "WTRY", "x.dll", "--folder", ".."}, "not a plain file name"},
      {{"conduits", "register", "WTRY", "x.dll", "--bogus", "1"}, "unknown option \"--bogus\""},
      {{"conduits", "register", "WTRY", "x.dll", "--name"}, "--name needs a value"},
      {{"conduits", "register", "WTRY", "x.dll", "--name", "a", "--name", "b"}, "more than once"},
      {{"conduits", "register", "WTRY", "x.dll", "--priority", "high"}, "--priority"},
      {{"conduits", "remove", "WTRY", "extra"}, "unexpected argument \"extra\""},
      {{"conduits", "register", "ABCD", "nosuch.dll"}, "no conduit library "},
      {{"conduits", "register", "WTRY", "probe_conduit.dll", "--remote-db", "WebTrayDBMain"},
       "needs --remote-db WebTrayDBMain and --local-file WebTray.txt"},
      {{"sync"}, "missing --handheld"},
      {{"sync", "--hanheld", handheld},
       "unknown option \"--hanheld\" (did you mean \"--handheld\"?); see hotsync sync --help"},
      {{"handheld", "lsit", handheld}, "unknown command \"lsit\" (did you mean \"list\"?)"},
      {{"handheld", "restore", favorites},
       "no HotSync user: tried the handheld's own (" + favorites +
           " has none), the users of the data folder " + data +
           " (none: no HotSync has run with it); give --user NAME"},
      {{"favorites", "export", temp / "out.html"},
       "no HotSync user: tried --favorites (not given), the users of the data folder " + data +
           " (none: no HotSync has run with it); give --favorites DIR or --user NAME"},
      {{"sync", "--handheld", missing}, "no folder"},
      {{"sync", "--handheld", handheld, "--favorite", favorites},
       "unknown option \"--favorite\" (did you mean \"--favorites\"?); see hotsync sync --help"},
      {{"sync", "--handheld", handheld, "--favorites", missing}, "--favorites: no folder"},
      {{"sync", "--handheld", favorites, "--user", "Alice"},
       "holds no WebTrayDBMain.pdb, the database of the conduit PROB; make one with hotsync "
       "handheld init"},
      {{"sync", "--handheld", handheld, "--action", "sideways"}, "--action"},
      {{"sync", "--handheld", handheld, "--action", "4294967296"}, "--action"},
      {{"sync", "--handheld", handheld, "--action", "99"}, "--action"},
      {{"sync", "--handheld", handheld, "--action", "4"}, "--action"},
      {{"sync", "--handheld", handheld, "--user", ".."}, "--user"},
      {{"sync", "--handheld", malformed, "--favorites", favorites},
       "WebTrayDBMain.pdb: file shorter than its 78-byte header"},
      {{"sync", "--handheld", damagedJournal, "--favorites", favorites},
       "WebTrayDBMain.journal: journal header damaged"},
      {{"handheld", "init", handheld}, "already"},
      {{"handheld", "init", missing, "--version", "256"}, "--version"},
      {{"handheld", "init", missing, "--flags", "0x10000"}, "--flags"},
      {{"conduits", "register", "WTRY", "x.dll", "--local-file", "../x"}, "--local-file"},
      {{"handheld", "list", favorites}, "holds no WebTrayDBMain.pdb"},
      {{"handheld", "list", malformed}, "WebTrayDBMain"},
      {{"handheld", "add", malformed, "News"}, "WebTrayDBMain"},
      {{"handheld", "add", handheld, "News", "NameOnly"}, "NAME and URL"},
      {{"handheld", "add", handheld, "", "n", "u"}, "needs a name"},
      {{"handheld", "remove", handheld, "Nowhere"}, "no category \"Nowhere\""},
      {{"handheld", "remove", handheld, "News", "Nothing"}, "no bookmark \"Nothing\""},
      {{"handheld", "edit", handheld, "News", "Nothing", "--url", "x"}, "no bookmark"},
      {{"handheld", "rename-category", handheld, "News", "Other"}, "exists already"},
      {{"handheld", "edit", handheld, "News", "Example"}, "nothing to change"},
      {{"handheld", "edit", handheld, "News", "Example", "--url", "http://example.com/"},
       "nothing changed"},
      {{"handheld", "shake", handheld}, "unknown command \"shake\""},
  };
  // Taken once, after the setup and before the first case. The comparison after the loop covers
  // all cases together, so a difference there tells that some case wrote to a folder but not which
  // one.
  const auto dataBefore = FolderContents(data);
  const auto handheldBefore = FolderContents(handheld);
  const auto malformedBefore = FolderContents(malformed);
  const auto damagedJournalBefore = FolderContents(damagedJournal);
  for (const Case &c : cases) {
    std::vector<std::string> words = c.words;
    words.insert(words.begin(), {"--data", data});
    ProgramResult result = RunAsGiven(words);
    EXPECT_EQ(result.exitCode, 2) << c.said;
    EXPECT_EQ(result.out, "") << c.said;
    EXPECT_EQ(result.err.rfind("hotsync: ", 0), 0u) << c.said << ": " << result.err;
    // The first newline must be the last character, which makes the message exactly one line. On
    // an empty stderr both sides would be npos and agree; the prefix check before this one is what
    // catches that.
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << c.said << ": " << result.err;
    EXPECT_NE(result.err.find(c.said), std::string::npos) << c.said << ": " << result.err;
  }
  EXPECT_EQ(FolderContents(data), dataBefore);
  EXPECT_EQ(FolderContents(handheld), handheldBefore);
  EXPECT_EQ(FolderContents(malformed), malformedBefore);
  EXPECT_EQ(FolderContents(damagedJournal), damagedJournalBefore);
  EXPECT_FALSE(FileExists(missing));
}

TEST_F(HotSyncCommandLineTest, ConduitsRegisterListRemove) {
  // Nothing has made the data folder at this point, and listing it is no error: it reads as a
  // folder without registrations.
  EXPECT_EQ(RunOk({"conduits", "list"}).out, "no conduits registered\n");
  RunOk({"conduits", "register", "WTRY", "Web Tray.dll", "--remote-db", "WebTrayDBMain",
         "--local-file", "WebTray.txt", "--priority", "4"});
  // Folder and title were not given and are both taken from the library's file name without its
  // extension. The type was not given either and is 0.
  EXPECT_EQ(RunOk({"conduits", "list"}).out, "WTRY Web Tray\n"
                                             "  library     Web Tray.dll\n"
                                             "  remote-db   WebTrayDBMain\n"
                                             "  local-file  WebTray.txt\n"
                                             "  folder      Web Tray\n"
                                             "  title       Web Tray\n"
                                             "  priority    4\n"
                                             "  type        0\n");

  // A creator can be registered once. The second attempt comes with another library, so the list
  // after it shows whether the first registration was kept or overwritten. The exit code is 1, not
  // the 2 of a wrong argument, because the words are in order and it is the registration itself
  // that fails.
  ProgramResult again = Run({"conduits", "register", "WTRY", "probe_conduit.dll", "--remote-db",
                             "WebTrayDBMain", "--local-file", "WebTray.txt"});
  EXPECT_EQ(again.exitCode, 1);
  EXPECT_NE(again.err.find("registered already"), std::string::npos) << again.err;
  EXPECT_NE(again.err.find("(-1005)"), std::string::npos) << again.err;
  EXPECT_NE(RunOk({"conduits", "list"}).out.find("library     Web Tray.dll"), std::string::npos);

  RunOk({"conduits", "remove", "WTRY"});
  // The same command succeeded a moment ago. Removing a creator that is not registered is a
  // failure with its own number, not a silent success.
  ProgramResult gone = Run({"conduits", "remove", "WTRY"});
  EXPECT_EQ(gone.exitCode, 1);
  EXPECT_NE(gone.err.find("(-1003)"), std::string::npos) << gone.err;
  EXPECT_EQ(RunOk({"conduits", "list"}).out, "no conduits registered\n");

  // A registrations file that is not ours is said and left alone by every command.
  const std::string garbage = "conduit WTRY\nlibrary Web Tray.dll\nwhatever\n";
  std::string file = data + sep + "conduits.txt";
  // The first two lines have the form of a registration and only the third does not, so the
  // message has to count lines properly to say "conduits.txt:3".
  WriteWholeFile(file, garbage);
  const std::vector<std::vector<std::string>> commands = {
      {"conduits", "list"},
      {"conduits", "register", "ABCD", "x.dll"},
      {"conduits", "remove", "WTRY"},
      {"sync", "--handheld", handheld, "--favorites", favorites, "--user", "Alice"}};
  for (std::vector<std::string> words : commands) {
    words.insert(words.begin(), {"--data", data});
    ProgramResult result = RunAsGiven(words);
    // The data option takes the first two places of words, so words[2] is the command's first
    // word.
    EXPECT_EQ(result.exitCode, 2) << words[2];
    EXPECT_NE(result.err.find("conduits.txt:3: not a registration line"), std::string::npos)
        << result.err;
  }
  // Register and remove would normally rewrite this file. They have to stop at the line they
  // cannot read, or the user would lose whatever the file held.
  EXPECT_EQ(ReadWholeFile(file), garbage);
}

// Reads the databases back through the palm library and checks their bytes, so that a mistake
// shared by the commands that write and the command that lists cannot hide.
TEST_F(HotSyncCommandLineTest, HandheldToolsWriteTheApplicationsLayout) {
  RunOk({"handheld", "init", handheld, "--root", "My Links"});
  RunOk({"handheld", "add", handheld, "News", "Example", "http://example.com/", "", "secret",
         "five"});
  RunOk({"handheld", "add", handheld, "News", "Second", "http://second.example/"});

  auto store = palm::MakeFolderHandheld(handheld);
  palm::Database main;
  std::string why;
  ASSERT_EQ(store->LoadDatabase("WebTrayDBMain", &main, &why), 0) << why;
  EXPECT_EQ(main.creator, FourCharCode("WTRY"));
  // The main database is a header record followed by the category list record. The header refers
  // to the list by its unique id and not by its position, which is checked below.
  ASSERT_EQ(main.records.size(), 2u);
  const std::string &headerBytes = main.records[0].data;
  ASSERT_EQ(headerBytes.size(), kHeaderRecordSize);
  HeaderRecord header =
      DecodeHeader(reinterpret_cast<const uint8_t *>(headerBytes.data()), headerBytes.size());
  EXPECT_EQ(header.version, 2);
  EXPECT_EQ(header.flags, 0);
  EXPECT_EQ(header.categoryListId, main.records[1].uniqueId);
  const std::string &listBytes = main.records[1].data;
  CategoryListRecord list;
  ASSERT_TRUE(ParseCategoryList(reinterpret_cast<const uint8_t *>(listBytes.data()),
                                listBytes.size(), list));
  EXPECT_EQ(list.rootName, "My Links");
  ASSERT_EQ(list.pairs.size(), 1u);
  EXPECT_EQ(list.pairs[0].displayName, "News");
  const std::string &dbName = list.pairs[0].dbName;
  // A category database's name is "WebTray", five random capital letters and "DB": 7 + 5 + 2 = 14
  // characters. The letters are drawn for each category, so the test checks their range and not
  // their values.
  ASSERT_EQ(dbName.size(), 14u);
  EXPECT_EQ(dbName.substr(0, 7), "WebTray");
  EXPECT_EQ(dbName.substr(12), "DB");
  for (char c : dbName.substr(7, 5))
    EXPECT_TRUE(c >= 'A' && c <= 'Z') << dbName;
  // The lengths are given because the strings hold NUL bytes, at which a plain literal would end.
  // "My Links" and "News" with a NUL after each are 8 + 1 + 4 + 1 = 14 bytes; after the database
  // name come its own NUL and one more that closes the list.
  EXPECT_EQ(listBytes, std::string("My Links\0News\0", 14) + dbName + std::string("\0\0", 2));

  palm::Database category;
  ASSERT_EQ(store->LoadDatabase(dbName, &category, &why), 0) << why;
  EXPECT_EQ(category.creator, FourCharCode("WTRY"));
  EXPECT_EQ(category.type, FourCharCode("Data"));
  ASSERT_EQ(category.records.size(), 2u);
  std::string scrambled = "secret";
  ScrambleText(scrambled);
  // The record is five texts, each closed by a NUL. The first 29 bytes are the name (7 + 1), the
  // URL (19 + 1) and the empty third text, which is a lone NUL. The fourth text is stored
  // scrambled and the fifth as it is.
  EXPECT_EQ(category.records[0].data, std::string("Example\0http://example.com/\0\0", 29) +
                                          scrambled + std::string("\0five\0", 6));
  // Texts that were not given are stored as empty ones, so a record has five NULs whatever was
  // typed: 6 + 1 for the name, 22 + 1 for the URL and three for the remaining texts make 33.
  EXPECT_EQ(category.records[1].data, std::string("Second\0http://second.example/\0\0\0\0", 33));
  EXPECT_NE(category.records[0].uniqueId, category.records[1].uniqueId);

  // A handheld of an older application, or one without its web category set.
  std::string older = temp / "older";
  fs::create_directory(older);
  RunOk({"handheld", "init", older, "--version", "1", "--flags", "0x0400"});
  // Loads into main again, which replaces its records. The references headerBytes and listBytes
  // taken from the first load must not be used after this.
  ASSERT_EQ(palm::MakeFolderHandheld(older)->LoadDatabase("WebTrayDBMain", &main, &why), 0);
  const std::string &olderBytes = main.records[0].data;
  header = DecodeHeader(reinterpret_cast<const uint8_t *>(olderBytes.data()), olderBytes.size());
  EXPECT_EQ(header.version, 1);
  EXPECT_EQ(header.flags, kHeaderFlagWebCategoryNotSet);
  // The flags are the two bytes at offset 5, the high one first: 0x0400 is stored as 04 00.
  // Reading the raw bytes as well as the decoded header shows that the order is right on both
  // ways.
  EXPECT_EQ(olderBytes.substr(5, 2), std::string("\x04\x00", 2));
}

// A handheld made again gives its category list another record id, which tells the conduit
// that this is not the handheld of its snapshot; with the clock fixed for a test, the same one.
TEST_F(HotSyncCommandLineTest, EachNewHandheldDrawsItsOwnRecordIds) {
  auto listRecordId = [&](const std::string &folder) {
    palm::Database main;
    std::string why;
    EXPECT_EQ(palm::MakeFolderHandheld(folder)->LoadDatabase("WebTrayDBMain", &main, &why), 0);
    // The category list is the second record. A failed load leaves the database without it, and at
    // then throws where an index in brackets would read past the end.
    return main.records.at(1).uniqueId;
  };
  std::vector<uint32_t> drawn, fixed;
  for (int i = 0; i < 2; ++i) {
    std::string folder = temp / ("drawn" + std::to_string(i));
    RunOk({"handheld", "init", folder});
    drawn.push_back(listRecordId(folder));
  }
  // From here both init runs see the same moment, and the record ids follow from it. The folders
  // differ, so equal ids also show that the path plays no part in them.
  SetEnvironmentValue("WEBTRAY_FIXED_TIME", "1766379400");
  for (int i = 0; i < 2; ++i) {
    std::string folder = temp / ("fixed" + std::to_string(i));
    RunOk({"handheld", "init", folder});
    fixed.push_back(listRecordId(folder));
  }
  // SetUp does not touch this variable, so the test has to clear it itself; a clock left fixed
  // would reach the tests that run after it.
  SetEnvironmentValue("WEBTRAY_FIXED_TIME", "");
  EXPECT_NE(drawn[0], drawn[1]);
  EXPECT_EQ(fixed[0], fixed[1]);
}

TEST_F(HotSyncCommandLineTest, HandheldToolsChangeWhatListShows) {
  PrepareHandheld();
  // The name holds quotes and the third text a backslash, the two characters that would make the
  // quoted list ambiguous. They are expected back with a backslash before each.
  RunOk({"handheld", "add", handheld, "News", "Quote \"me\"", "http://q.example/", "a\\b"});
  // Edit changes only the texts it is given. The third and the fifth text of Example are expected
  // below as PrepareHandheld wrote them.
  RunOk({"handheld", "edit", handheld, "News", "Example", "--url", "http://changed.example/",
         "--text4", "four"});
  RunOk({"handheld", "rename-category", handheld, "Empty", "Later"});
  // Adds a category and removes it again, and then does the same with a bookmark in Later. The
  // list at the end must show no trace of either, and Later must remain as an empty category.
  RunOk({"handheld", "add", handheld, "Gone"});
  RunOk({"handheld", "remove", handheld, "Gone"});
  RunOk({"handheld", "add", handheld, "Later", "Temp", "http://temp.example/"});
  RunOk({"handheld", "remove", handheld, "Later", "Temp"});

  std::string out = RunOk({"handheld", "list", handheld}).out;
  // The database names and the record ids are drawn at random: blank them out.
  std::string shown;
  // Copies the output and puts a fixed text in place of each drawn database name. The main
  // database's name, 13 characters, is copied as it is, and so is the rest once no name is left;
  // any other name takes 14 characters. A drawn name cannot be mistaken for the main one, because
  // it goes on in capital letters where "WebTrayDBMain" has small ones.
  for (size_t at = 0; at < out.size();) {
    size_t found = out.find("WebTray", at);
    if (found == std::string::npos || out.compare(found, 13, "WebTrayDBMain") == 0) {
      size_t stop = found == std::string::npos ? out.size() : found + 13;
      shown += out.substr(at, stop - at);
      at = stop;
      continue;
    }
    shown += out.substr(at, found - at) + "WebTray?????DB";
    at = found + 14;
  }
  // The first "record " in the output is the one in the header line, and the id runs from there to
  // the end of that line. The 7 is the length of the word with its space.
  size_t id = shown.find("record ") + 7;
  shown.replace(id, shown.find('\n', id) - id, "N");
  // The user's id is drawn too. It stands between "(id ", which is 4 characters, and the closing
  // parenthesis.
  size_t userId = shown.find("(id ") + 4;
  shown.replace(userId, shown.find(')', userId) - userId, "N");
  EXPECT_EQ(shown, "WebTrayDBMain: header version 2, flags 0x0000, category list record N\n"
                   "HotSync user \"Alice\" (id N)\n"
                   "root \"Bookmarks\"\n"
                   "category \"News\" WebTray?????DB\n"
                   "  bookmark \"Example\" url=\"http://changed.example/\" text3=\"t3\" "
                   "text4=\"four\" text5=\"t5\"\n"
                   "  bookmark \"Quote \\\"me\\\"\" url=\"http://q.example/\" text3=\"a\\\\b\" "
                   "text4=\"\" text5=\"\"\n"
                   "category \"Later\" WebTray?????DB\n");
  // The removed category took its database along: two category databases and the main one.
  EXPECT_EQ(palm::MakeFolderHandheld(handheld)->ListDatabases().size(), 3u);
}

#if !defined(_WIN32)
TEST_F(HotSyncCommandLineTest, FourthTextHoldingTheScrambleKeyIsRefused) {
  PrepareHandheld();
  const auto before = FolderContents(handheld);
  // U+009D, the character that stands for the byte 0x9D, which Windows-1252 leaves undefined.
  ScopedVariable locale("LC_ALL", "C.UTF-8");
  // The empty word is the third text, so the character lands in the fourth. That is the text which
  // is stored scrambled, and the refusal names it. The literal is split because the b would
  // otherwise be read as another digit of the hex escape.
  ProgramResult result = RunAsGiven({"handheld", "add", handheld, "News", "n", "u", "",
                                     "a\xC2\x9D"
                                     "b"});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_NE(result.err.find("the fourth text holds byte 0x9D"), std::string::npos) << result.err;
  EXPECT_EQ(FolderContents(handheld), before);
}
#endif

#if !defined(_WIN32)
// The handheld's bytes are Windows-1252: a UTF-8 terminal sees the letters, another one escapes.
TEST_F(HotSyncCommandLineTest, ListShowsNamesInTheTerminalsCharacterSet) {
  PrepareHandheld();
  ScopedVariable locale("LC_ALL", "C.UTF-8");
  // The name is typed in UTF-8 and stored with one byte for each character: é as E9 and the euro
  // sign as 80.
  RunOk({"handheld", "add", handheld, "M\xC3\xBCnchen", "Caf\xC3\xA9 \xE2\x82\xAC",
         "http://m.example/"});
  std::string utf8 = RunOk({"handheld", "list", handheld}).out;
  // The second list reads the same stored bytes with only the locale changed, so a difference
  // between the two comes from the printing alone. The C locale has no letters for E9 and 80 and
  // shows them as \xE9 and \x80.
  ScopedVariable plainLocale("LC_ALL", "C");
  std::string plain = RunOk({"handheld", "list", handheld}).out;
  EXPECT_NE(utf8.find("category \"M\xC3\xBCnchen\""), std::string::npos) << utf8;
  EXPECT_NE(utf8.find("bookmark \"Caf\xC3\xA9 \xE2\x82\xAC\""), std::string::npos) << utf8;
  EXPECT_NE(plain.find("bookmark \"Caf\\xE9 \\x80\""), std::string::npos) << plain;
}

// A text given on the command line is taken in the terminal's character set and kept in
// Windows-1252: in a UTF-8 locale as UTF-8, in the C locale as ASCII alone. A character that
// Windows-1252 cannot hold, or a byte that the character set does not give, is refused with
// the argument and the character named, and nothing changes.
TEST_F(HotSyncCommandLineTest, TextsAreTakenInTheTerminalsCharacterSet) {
  PrepareHandheld();
  // A case fills either kept or refusal, and the loop decides by whether refusal is empty. The
  // words begin with the bookmark's name, and the refusals call the later ones URL, TEXT3, TEXT4
  // and TEXT5.
  struct Case {
    const char *locale;
    std::vector<std::string> words; // after "handheld add DIR News"
    std::string kept;               // the new bookmark's name, in Windows-1252; or
    std::string refusal;            // the one line on stderr after "hotsync: "
  };
  const std::string noPlace =
      " cannot be kept on the handheld: Windows-1252, the character set of its texts, has no "
      "place for it";
  const std::string notUtf8 = " is not UTF-8, the terminal's character set";
  const std::string asciiOnly =
      " is not ASCII, and no other characters are read in the locale \"C\"; give such texts in "
      "a UTF-8 locale (such as LC_ALL=C.UTF-8)";
  // The kept names show the characters whose Windows-1252 byte is not their code point: the curly
  // quotes become 93 and 94, the dash 96, and the Y with two dots 9F. The reverse holds for
  // U+0085: the byte 85 stands for an ellipsis there, so the control character has no place, and
  // its message gives the number alone.
  const Case cases[] = {
      {"C.UTF-8", {"Caf\xC3\xA9 \xE2\x82\xAC", "u"}, "Caf\xE9 \x80", ""},
      {"C.UTF-8",
       {"\xE2\x80\x9Cq\xE2\x80\x9D \xE2\x80\x93 \xC5\xB8\xC3\xBF", "u"},
       "\x93q\x94 \x96 \x9F\xFF",
       ""},
      {"C.UTF-8", {"plain", "u"}, "plain", ""},
      {"C.UTF-8", {"Cafe\xCC\x81", "u"}, "Caf\xE9", ""}, // composed, as form C has it
      {"C", {"plain", "u"}, "plain", ""},
      {"C.UTF-8", {"x\xE2\x86\x92y", "u"}, "", "NAME: \"\xE2\x86\x92\" (U+2192)" + noPlace},
      {"C.UTF-8",
       {"n", "http://\xF0\x9F\x98\x80/"},
       "",
       "URL: \"\xF0\x9F\x98\x80\" (U+1F600)" + noPlace},
      {"C.UTF-8", {"n", "u", "", "", "\xC2\x85"}, "", "TEXT5: U+0085" + noPlace},
      {"C.UTF-8", {"Caf\xE9", "u"}, "", "NAME: byte 0xE9" + notUtf8},
      {"C.UTF-8", {"\xC0\xAF", "u"}, "", "NAME: byte 0xC0" + notUtf8},     // overlong
      {"C.UTF-8", {"\xED\xA0\x80", "u"}, "", "NAME: byte 0xED" + notUtf8}, // a surrogate
      {"C.UTF-8", {"ab\xC3", "u"}, "", "NAME: byte 0xC3" + notUtf8},       // cut short
      {"C", {"Caf\xC3\xA9", "u"}, "", "NAME: byte 0xC3" + asciiOnly},
      {"C", {"n", "u", "Caf\xE9"}, "", "TEXT3: byte 0xE9" + asciiOnly},
  };
  for (const Case &c : cases) {
    // The inner parentheses are needed: locale is a plain pointer, and adding a literal to it
    // directly does not compile. Joining the literal to the string first makes the whole a string.
    SCOPED_TRACE(c.locale + (" " + c.words[0]));
    ScopedVariable locale("LC_ALL", c.locale);
    std::vector<std::string> words = {"handheld", "add", handheld, "News"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    const auto before = FolderContents(handheld);
    ProgramResult result = Run(words);
    if (!c.refusal.empty()) {
      EXPECT_EQ(result.exitCode, 2);
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(result.err, "hotsync: " + c.refusal + "\n");
      // The handheld was read just before the run, so bookmarks that earlier cases added do not
      // count as a change.
      EXPECT_EQ(FolderContents(handheld), before);
      continue;
    }
    EXPECT_EQ(result.exitCode, 0) << result.err;
    HandheldContents contents = ReadHandheldContents(handheld);
    ASSERT_EQ(contents.categories[0].name, "News");
    // A new bookmark goes to the end of its category, so the last one is this case's. The name
    // "plain" is added twice with another bookmark in between, which shows that a second bookmark
    // of the same name and URL is appended, not merged.
    EXPECT_EQ(contents.categories[0].bookmarks.back().name, c.kept);
    // Said back as it was given, composed.
    EXPECT_EQ(result.out,
              "bookmark \"" + ComposedForWindows1252(c.words[0]) + "\" added to \"News\"\n");
  }
}

// Edit, remove and rename-category find a bookmark or category by the Windows-1252 form of
// the name given, and every new text takes that form too.
TEST_F(HotSyncCommandLineTest, CommandsFindNamesGivenInTheTerminalsCharacterSet) {
  PrepareHandheld();
  ScopedVariable locale("LC_ALL", "C.UTF-8");
  // Each name has a character outside ASCII, so it is typed with more bytes than it is stored
  // with. A lookup that compared the typed bytes with the stored ones would find none of them.
  const std::string cafe = "Caf\xC3\xA9", creme = "Cr\xC3\xA8me", bistro = "Bistro \xE2\x82\xAC";
  // The category does not exist yet and is made by this command. It comes after News and Empty,
  // which is why the checks below look at index 2; renaming keeps it there.
  RunOk({"handheld", "add", handheld, cafe, creme, "http://c.example/"});
  EXPECT_EQ(
      RunOk({"handheld", "edit", handheld, cafe, creme, "--url", "http://new.example/", "--text3",
             "\xC2\xAB"
             "3\xC2\xBB"})
          .out,
      "bookmark \"" + creme + "\" in \"" + cafe + "\" changed\n");
  EXPECT_EQ(RunOk({"handheld", "rename-category", handheld, cafe, bistro}).out,
            "category \"" + cafe + "\" renamed to \"" + bistro + "\"\n");
  HandheldContents contents = ReadHandheldContents(handheld);
  ASSERT_EQ(contents.categories.size(), 3u);
  EXPECT_EQ(contents.categories[2].name, "Bistro \x80");
  ASSERT_EQ(contents.categories[2].bookmarks.size(), 1u);
  const BookmarkTexts &texts = contents.categories[2].bookmarks[0];
  EXPECT_EQ(texts.name, "Cr\xE8me");
  EXPECT_EQ(texts.url, "http://new.example/");
  EXPECT_EQ(texts.text3, "\xAB"
                         "3\xBB");

  // The accent counts: "Creme" does not find the bookmark stored with an accented letter, and the
  // message repeats the names as they were typed. Run is used since RunOk would expect success.
  ProgramResult missing = Run({"handheld", "remove", handheld, bistro, "Creme"});
  EXPECT_EQ(missing.err, "hotsync: no bookmark \"Creme\" in category \"" + bistro + "\"\n");
  // With the right name the bookmark goes, and its category stays behind empty, since only
  // removing the category itself takes that away.
  EXPECT_EQ(RunOk({"handheld", "remove", handheld, bistro, creme}).out,
            "bookmark \"" + creme + "\" removed from \"" + bistro + "\"\n");
  EXPECT_TRUE(ReadHandheldContents(handheld).categories[2].bookmarks.empty());
}
#endif

TEST_F(HotSyncCommandLineTest, SyncHandsEachActionAndTheUsersFolderToTheConduit) {
  PrepareHandheld();
  RegisterProbe();
  struct Case {
    const char *action;
    const char *syncType;
  };
  // An action can be given by name or by number, and 3 is the same as desktop-overwrites-handheld.
  // Neighbouring cases expect different numbers. The report file is not cleared between runs, so a
  // run in which the probe wrote nothing would show the number of the case before it.
  const Case cases[] = {{"synchronize", "0"},
                        {"handheld-overwrites-desktop", "2"},
                        {"desktop-overwrites-handheld", "3"},
                        {"1", "1"},
                        {"3", "3"}};
  for (const Case &c : cases) {
    ProgramResult result = RunOk({"sync", "--handheld", handheld, "--favorites", favorites,
                                  "--user", "Alice", "--action", c.action});
    auto report = ProbeReport("Alice");
    EXPECT_EQ(report["syncType"], c.syncType) << c.action;
    EXPECT_EQ(report["caller"], "set");
    // The conduit gets its folder with a separator at the end, so it can append a file name
    // directly.
    EXPECT_EQ(report["pathName"], data + sep + "Alice" + sep + "Probe Folder" + sep);
    EXPECT_EQ(report["localFileName"], "Probe.txt");
    EXPECT_EQ(report["remoteDbName"], "WebTrayDBMain");
    EXPECT_EQ(report["favorites"], favorites);
    // The handheld folder is the Sync Manager's store: header and category list.
    EXPECT_EQ(report["open"], "0 records=2");
    EXPECT_EQ(result.out.find("HotSync of Alice\n"), 0u) << result.out;
    EXPECT_NE(result.out.find("\n  data folder  " + data + "\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("\nPROB probe_conduit: "), std::string::npos) << result.out;
    // Each HotSync log entry with what its activity means.
    EXPECT_NE(result.out.find("  log: probe started\n"
                              "  log: warning: probe\n"
                              "       ended\n"
                              "PROB: done\n"),
              std::string::npos)
        << result.out;
  }
}

TEST_F(HotSyncCommandLineTest, DoNothingCallsNoConduit) {
  PrepareHandheld();
  RegisterProbe();
  // No --user here: the sync runs as Alice, whom PrepareHandheld made the handheld's user. The
  // summary still has a line for the conduit, which tells that it was passed over and not
  // forgotten.
  ProgramResult result =
      RunOk({"sync", "--handheld", handheld, "--favorites", favorites, "--action", "do-nothing"});
  EXPECT_NE(result.out.find("\nPROB probe_conduit: do nothing\n"), std::string::npos) << result.out;
  EXPECT_TRUE(ProbeReport("Alice").empty());
}

TEST_F(HotSyncCommandLineTest, ConduitFailuresExitOneWithTheResult) {
  PrepareHandheld();
  RegisterProbe();
  // The number has no name in the message, which gives it in decimal and in hex: 16385 is 16384 +
  // 1, or 0x4001.
  SetEnvironmentValue("WEBTRAY_PROBE_RESULT", "16385");
  ProgramResult failed = Run({"sync", "--handheld", handheld, "--favorites", favorites});
  EXPECT_EQ(failed.exitCode, 1);
  EXPECT_NE(failed.err.find("PROB: failed with result 16385 (0x4001)\n"), std::string::npos)
      << failed.err;

  SetEnvironmentValue("WEBTRAY_PROBE_RESULT", "0");
  // The next registration uses the same creator, PROB, which is refused while the first one
  // stands.
  RunOk({"conduits", "remove", "PROB"});
  // A library that is there but is none.
#if defined(_WIN32)
  WriteWholeFile(temp / "broken.dll", "not a library");
#else
  // The file is written as broken.so although it is registered as broken.dll below: outside
  // Windows the registered name leads to the .so. The file must exist, as registering a library
  // that is not there is refused, and the failure wanted here is the one at loading.
  WriteWholeFile(temp / "broken.so", "not a library");
#endif
  RegisterProbe(temp / "broken.dll");
  ProgramResult missing = Run({"sync", "--handheld", handheld, "--favorites", favorites});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("PROB: cannot load "), std::string::npos) << missing.err;
}

// The real conduit over a handheld whose main database cannot be rewritten (a folder stands in
// the way of its new file): the conduit answers 0, but the HotSync is not done and says why; the
// changes are kept, and the next HotSync, with the way clear, writes them.
TEST_F(HotSyncCommandLineTest, AStoreFailureFailsTheHotSyncWhateverTheConduitAnswers) {
  PrepareHandheld();
  RunOk({"conduits", "register", "WTRY", "Web Tray.dll", "--remote-db", "WebTrayDBMain",
         "--local-file", "WebTray.txt"});
  // Gives the HotSync a bookmark to bring to the handheld. Without a change on the desktop side
  // nothing about it would have to be found in the list afterwards.
  WriteWholeFile(favorites + sep + "Desk.url",
                 "[InternetShortcut]\r\nURL=http://desk.example/\r\n");
  // The main database is replaced by way of a new file beside it with ".new" at its end. A folder
  // of that name stops the writing of the new file while the old database stays readable.
  std::string inTheWay = handheld + sep + "WebTrayDBMain.pdb.new";
  fs::create_directory(inTheWay);
  ProgramResult failed = Run({"sync", "--handheld", handheld, "--favorites", favorites});
  EXPECT_EQ(failed.exitCode, 1) << failed.out << failed.err;
  EXPECT_NE(failed.err.find("WTRY: handheld: "), std::string::npos) << failed.err;
  EXPECT_NE(failed.err.find("WebTrayDBMain.pdb.new: cannot be written"), std::string::npos)
      << failed.err;
  EXPECT_NE(failed.err.find("WTRY: answered 0, but the handheld failed during the HotSync: not "
                            "done\n"),
            std::string::npos)
      << failed.out;
  EXPECT_EQ(failed.out.find("WTRY: done"), std::string::npos) << failed.out;
  // The changes that could not go into the database are in the journal beside it. The list command
  // reads both, so Desk is shown although the .pdb file itself does not hold it yet.
  EXPECT_TRUE(FileExists(handheld + sep + "WebTrayDBMain.journal"));
  EXPECT_NE(RunOk({"handheld", "list", handheld}).out.find("\"Desk\""), std::string::npos)
      << "the changes are kept";

  // The folder is empty, so a plain remove is enough. The handheld is otherwise left as the failed
  // run left it, because the next run has to start from that journal.
  fs::remove(inTheWay);
  ProgramResult done = RunOk({"sync", "--handheld", handheld, "--favorites", favorites});
  EXPECT_NE(done.out.find("WTRY: done\n"), std::string::npos) << done.out;
  // Once the database is written with the changes in it the journal has to go, and Desk must still
  // be listed without it.
  EXPECT_FALSE(FileExists(handheld + sep + "WebTrayDBMain.journal"));
  EXPECT_NE(RunOk({"handheld", "list", handheld}).out.find("\"Desk\""), std::string::npos);
}

// A file of the stand-in that cannot be read or written is named with the system's reason. A
// folder stands in each file's way: root, who runs the tests natively, writes where permissions
// say no.
TEST_F(HotSyncCommandLineTest, AFileThatCannotBeReadOrWrittenIsNamedWithTheSystemsReason) {
#if defined(_WIN32)
  const std::string reason = "Access denied";
#else
  const std::string reason = "Is a directory";
#endif
  PrepareHandheld();
  RunOk({"conduits", "register", "WTRY", "Web Tray.dll", "--remote-db", "WebTrayDBMain",
         "--local-file", "WebTray.txt"});
  // The sync case needs something to write to the handheld: the journal is opened when there is a
  // change to record.
  WriteWholeFile(favorites + sep + "Desk.url",
                 "[InternetShortcut]\r\nURL=http://desk.example/\r\n");
  std::string otherData = temp / "other-data";
  std::string newHandheld = temp / "new-handheld";
  const struct {
    std::string inTheWay; // made a folder before the command runs
    std::vector<std::string> words;
    int exitCode;
    std::string message;
  } cases[] = {
      {.inTheWay = otherData + sep + "conduits.txt",
       .words = {"--data", otherData, "conduits", "list"},
       .exitCode = 2,
       .message = "conduits.txt: cannot be read: " + reason},
      {.inTheWay = newHandheld + sep + "HotSyncUser.txt.new",
       .words = {"--data", data, "handheld", "init", newHandheld, "--user", "Bob"},
       .exitCode = 2,
       .message = "HotSyncUser.txt: cannot be written: " + reason},
      {.inTheWay = handheld + sep + "WebTrayDBMain.journal",
       .words = {"--data", data, "sync", "--handheld", handheld, "--favorites", favorites},
       .exitCode = 1,
       .message = "WebTrayDBMain.journal: cannot be opened for writing: " + reason},
  };
  for (const auto &failure : cases) {
    SCOPED_TRACE(failure.message);
    // Makes the parents as well, so other-data and new-handheld come into being here. It returns
    // false if the folder is there already, and the assertion then stops the test, since nothing
    // would be shown to be in the way.
    ASSERT_TRUE(fs::create_directories(failure.inTheWay));
    ProgramResult result = RunAsGiven(failure.words);
    EXPECT_EQ(result.exitCode, failure.exitCode) << result.out << result.err;
    // The newline after the message makes sure that the system's reason ends the line.
    EXPECT_NE(result.err.find(failure.message + "\n"), std::string::npos) << result.err;
  }
}

// Folders whose names lie outside ASCII, given in the Windows code page as argv has them ("Café"
// and "é" in code page 1252): the handheld, the Favorites and the data folder all work, and the
// HotSync ends with each side's bookmark on both sides.
TEST_F(HotSyncCommandLineTest, FoldersWithNonAsciiNamesSync) {
  // The members are changed before the first command, since PrepareHandheld and Run read them at
  // each call. The folders that SetUp made under the old names are simply not used.
  handheld = temp / "Caf\xe9 handheld";
  favorites = temp / "Favoris \xe9";
  // Split in two because e is a hex digit: in one literal the escape would run on into the letters
  // after it.
  data = temp / "Donn\xe9"
                "es";
  // The paths here are ANSI, as the host takes them: on disk their names are the platform's.
  ASSERT_TRUE(fs::create_directory(PathFromAnsi(favorites)));
  // The stream is a temporary and closes at the end of the statement, so the shortcut is complete
  // on disk before the program looks at it.
  std::ofstream(PathFromAnsi(favorites + sep + "Desk.url"), std::ios::binary)
      << "[InternetShortcut]\r\nURL=http://desk.example/\r\n";
  PrepareHandheld();
  RunOk({"conduits", "register", "WTRY", "Web Tray.dll", "--remote-db", "WebTrayDBMain",
         "--local-file", "WebTray.txt"});
  ProgramResult synced =
      RunOk({"sync", "--handheld", handheld, "--favorites", favorites, "--user", "Alice"});
  EXPECT_NE(synced.out.find("WTRY: done\n"), std::string::npos) << synced.out;
  EXPECT_NE(RunOk({"handheld", "list", handheld}).out.find("\"Desk\""), std::string::npos);
  // Example was only on the handheld, in News, so the file News/Example.url shows the way from
  // handheld to desktop. The list before it shows the other way, with Desk.
  std::ifstream written(PathFromAnsi(favorites + sep + "News" + sep + "Example.url"),
                        std::ios::binary);
  EXPECT_NE(
      std::string(std::istreambuf_iterator<char>(written), {}).find("URL=http://example.com/"),
      std::string::npos);
  EXPECT_TRUE(fs::exists(PathFromAnsi(data + sep + "Alice")));
}

#if !defined(_WIN32)
// Natively a path is typed as the file system names it, in UTF-8: the folder the user made is
// the one used. A path with a character that no name of the conduit can hold is refused.
TEST_F(HotSyncCommandLineTest, PathsAreTakenInTheFileSystemsUtf8) {
  PrepareHandheld();
  RunOk({"conduits", "register", "WTRY", "Web Tray.dll", "--remote-db", "WebTrayDBMain",
         "--local-file", "WebTray.txt"});
  const std::string typed = temp / "Caf\xC3\xA9";
  ASSERT_TRUE(fs::create_directory(typed));
  // The folder was made by the test with these bytes. If the program turned the name into another
  // encoding and used that, the shortcut would not be in the folder checked next.
  RunOk({"sync", "--handheld", handheld, "--favorites", typed, "--user", "Alice"});
  EXPECT_TRUE(fs::exists(typed + "/News/Example.url"));

  const std::string arrow = temp / "A\xE2\x86\x92"
                                   "B";
  // The folder is made, so the refusal can only be about the arrow in its name and not about a
  // missing folder. The literal above is split because B is a hex digit too.
  ASSERT_TRUE(fs::create_directory(arrow));
  ProgramResult refused = Run({"favorites", "export", "out.html", "--favorites", arrow});
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_NE(refused.err.find("--favorites: \"" + arrow + "\" holds a character that Windows-1252"),
            std::string::npos)
      << refused.err;
}

// The HotSync user is typed in the terminal's character set too: the handheld keeps it in its
// own, and the user's data folder is named by it as the disk names folders, in UTF-8.
TEST_F(HotSyncCommandLineTest, AUserNameIsTakenInTheTerminalsCharacterSet) {
  ScopedVariable locale("LC_ALL", "C.UTF-8");
  RunOk({"handheld", "init", handheld, "--user", "Zo\xC3\xAB"});
  RunOk({"conduits", "register", "WTRY", "Web Tray.dll", "--remote-db", "WebTrayDBMain",
         "--local-file", "WebTray.txt"});
  // The user is not given here. The name has to make the whole way from the handheld's file, where
  // the last letter is the one byte EB, to the folder name on disk, where it is the two bytes C3
  // AB.
  RunOk({"sync", "--handheld", handheld, "--favorites", favorites});
  EXPECT_EQ(ReadWholeFile(handheld + sep + "HotSyncUser.txt").rfind("name Zo\xEB\r\n", 0), 0u);
  EXPECT_TRUE(fs::is_directory(data + sep + "Zo\xC3\xAB"));
  EXPECT_NE(RunOk({"handheld", "list", handheld}).out.find("HotSync user \"Zo\xC3\xAB\""),
            std::string::npos);
}

// What the host prints of the names it keeps in Windows-1252 (paths, the HotSync user, the
// registration's folder, the names in the HotSync log's entries) is in the terminal's character
// set: a UTF-8 terminal sees the letters, the C locale sees each byte escaped. The user's kept
// log tells each run as it was shown.
TEST_F(HotSyncCommandLineTest, MessagesShowNamesInTheTerminalsCharacterSet) {
  ScopedVariable typedIn("LC_ALL", "C.UTF-8");
  handheld = temp / "Caf\xC3\xA9";
  // Two handhelds are made: this one of Alice, which serves the refusals, and a second one of
  // another user, with which the two successful syncs run.
  PrepareHandheld();
  RunOk({"handheld", "init", temp / "Zo\xC3\xAB's", "--user", "Zo\xC3\xAB"});
  RunOk({"conduits", "register", "WTRY", "Web Tray.dll", "--remote-db", "WebTrayDBMain",
         "--local-file", "WebTray.txt", "--folder", "Web Tray \xE2\x82\xAC"});
  // A shortcut without a URL, which the conduit names in the HotSync log and leaves alone.
  WriteWholeFile(favorites + sep + "M\xC3\xBCnchen.url", "[InternetShortcut]\r\n");
  const std::string zoe = temp / "Zo\xC3\xAB's";
  // The order matters: the first case gives the Favorites folder, and the second leaves it out and
  // relies on the one remembered. In the joined texts the slash binds tighter than the plus, so
  // each path is built from temp first and then set into the message.
  const struct {
    const char *locale;
    std::vector<std::string> words;
    int exitCode;
    std::vector<std::string> said; // each a part of stdout and stderr together
  } cases[] = {
      {.locale = "C.UTF-8",
       .words = {"sync", "--handheld", zoe, "--favorites", favorites},
       .exitCode = 0,
       .said = {"HotSync of Zo\xC3\xAB\n  handheld     " + zoe + "\n",
                "  log: warning: Bookmark not synchronized (its shortcut has no URL): "
                "M\xC3\xBCnchen.url\n",
                "  conduit log: " + data + sep + "Zo\xC3\xAB" + sep + "Web Tray \xE2\x82\xAC" +
                    sep + "log.txt\n"}},
      {.locale = "C",
       .words = {"sync", "--handheld", zoe},
       .exitCode = 0,
       .said = {"HotSync of Zo\\xEB\n  handheld     " + temp / "Zo\\xEB's\n",
                "  log: warning: Bookmark not synchronized (its shortcut has no URL): "
                "M\\xFCnchen.url\n",
                "  conduit log: " + data + sep + "Zo\\xEB" + sep + "Web Tray \\x80" + sep +
                    "log.txt\n"}},
      {.locale = "C.UTF-8",
       .words = {"sync", "--handheld", handheld, "--user", "Zo\xC3\xAB"},
       .exitCode = 2,
       .said = {"hotsync: the handheld " + handheld +
                " belongs to HotSync user \"Alice\", not \"Zo\xC3\xAB\""}},
      {.locale = "C",
       .words = {"sync", "--handheld", zoe, "--user", "Alice"},
       .exitCode = 2,
       .said = {"hotsync: the handheld " + temp / "Zo\\xEB's" +
                " belongs to HotSync user \"Zo\\xEB\", not \"Alice\""}},
      {.locale = "C",
       .words = {"handheld", "list", handheld + " gone"},
       .exitCode = 2,
       .said = {"hotsync: no handheld folder \"" + temp / "Caf\\xE9 gone\"\n"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.locale + (" " + c.words[0]));
    ScopedVariable locale("LC_ALL", c.locale);
    ProgramResult result = Run(c.words);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.out << result.err;
    // Both streams are searched as one, because the summary of a sync goes to stdout and a refusal
    // to stderr.
    for (const std::string &said : c.said)
      EXPECT_NE((result.out + result.err).find(said), std::string::npos)
          << said << "\n"
          << result.out << result.err;
  }
  // The conduit's folder is named as it was typed, on the disk's UTF-8.
  EXPECT_TRUE(fs::is_directory(data + sep + "Zo\xC3\xAB" + sep + "Web Tray \xE2\x82\xAC"));
  // No --user is needed, because the refused runs leave no second user in the data folder.
  const std::string kept = RunOk({"log"}).out;
  EXPECT_NE(kept.find("HotSync of Zo\xC3\xAB started "), std::string::npos) << kept;
  // Index 1 is the warning about the shortcut in both cases, so the order of the texts in said has
  // to stay. The log is read in the UTF-8 locale, yet the second run's warning is found with its
  // byte escaped: what was shown at the time is what was kept.
  EXPECT_NE(kept.find(cases[0].said[1]), std::string::npos) << kept;
  EXPECT_NE(kept.find("HotSync of Zo\\xEB started "), std::string::npos) << kept;
  EXPECT_NE(kept.find(cases[1].said[1]), std::string::npos) << kept;
}
#endif

// Every HotSync but a dry run adds its record to the user's kept log, after the runs before it;
// hotsync log prints them, for the data folder's one user or the one --user names.
TEST_F(HotSyncCommandLineTest, TheHotSyncLogIsKeptAcrossRuns) {
  PrepareHandheld();
  RegisterProbe();
  // No HotSync has run with this data folder, so there is no user whose log could be meant.
  ProgramResult none = Run({"log"});
  EXPECT_EQ(none.exitCode, 2);
  EXPECT_NE(none.err.find("give --user NAME"), std::string::npos) << none.err;

  // A fixed clock makes the whole log comparable as one text. The second time is 61 seconds later,
  // so the two starts differ in the minute and in the second: 04:56:40 and 04:57:41.
  SetEnvironmentValue("WEBTRAY_FIXED_TIME", "1766379400");
  RunOk({"sync", "--handheld", handheld, "--favorites", favorites, "--user", "Alice"});
  std::string file = data + sep + "Alice" + sep + "hotsync-log.txt";
  const std::string first = ReadWholeFile(file);
  RunOk({"sync", "--handheld", handheld, "--dry-run"});
  EXPECT_EQ(ReadWholeFile(file), first) << "a dry run keeps nothing";
  SetEnvironmentValue("WEBTRAY_FIXED_TIME", "1766379461");
  // A run that calls no conduit is recorded as well. Its entry has the conduit's line but no
  // "done", and an empty line divides it from the entry before it.
  RunOk({"sync", "--handheld", handheld, "--action", "do-nothing"});
  SetEnvironmentValue("WEBTRAY_FIXED_TIME", "");

  const std::string kept = "HotSync of Alice started 2025-12-22 04:56:40 UTC\n"
                           "PROB probe_conduit: synchronize\n"
                           "  log: probe started\n"
                           "  log: warning: probe\n"
                           "       ended\n"
                           "PROB: done\n"
                           "\n"
                           "HotSync of Alice started 2025-12-22 04:57:41 UTC\n"
                           "PROB probe_conduit: do nothing\n";
  EXPECT_EQ(ReadWholeFile(file), kept);
  EXPECT_EQ(RunOk({"log"}).out, kept);
  EXPECT_EQ(RunOk({"log", "--user", "Alice"}).out, kept);

  // With a second user, the log of each is asked for by name.
  std::string other = temp / "other";
  RunOk({"handheld", "init", other, "--user", "Bob"});
  // The Favorites folder is given again although Alice's run named the same one: it is remembered
  // for each user, and this is Bob's first HotSync.
  RunOk({"sync", "--handheld", other, "--favorites", favorites});
  EXPECT_EQ(RunOk({"log", "--user", "Alice"}).out, kept);
  // The clock is no longer fixed, so only the start of Bob's entry can be compared.
  EXPECT_NE(RunOk({"log", "--user", "Bob"}).out.find("HotSync of Bob started "), std::string::npos);
  struct Case {
    std::vector<std::string> words;
    const char *said;
  };
  // What was accepted above, log without a user, is refused from the moment there are two. The
  // message names both users, so the next command can be typed from it.
  const Case refused[] = {
      {{"log"}, "holds the HotSync users Alice and Bob: give --user NAME"},
      {{"log", "--user", "Carol"}, "no HotSync user \"Carol\" in the data folder "},
      {{"log", "--user", ".."}, "--user"},
      {{"log", "extra"}, "unexpected argument \"extra\""},
  };
  for (const Case &c : refused) {
    std::vector<std::string> words = c.words;
    words.insert(words.begin(), {"--data", data});
    ProgramResult result = RunAsGiven(words);
    EXPECT_EQ(result.exitCode, 2) << c.said;
    EXPECT_EQ(result.out, "") << c.said;
    EXPECT_NE(result.err.find(c.said), std::string::npos) << c.said << ": " << result.err;
  }
}

// A data folder without registrations is most likely not the one meant: the hint names both ways
// to the one that has them.
TEST_F(HotSyncCommandLineTest, SyncWithoutConduitsIsRefusedWithAHint) {
  PrepareHandheld();
  ProgramResult result = Run({"sync", "--handheld", handheld, "--favorites", favorites});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "hotsync: no conduits registered in the data folder " + data +
                            ": register one with hotsync conduits register, or give --data DIR "
                            "of the data folder that has them\n");
  // The user's folder must not be left behind by the refusal, since a later log command would take
  // it for a user who has run a HotSync.
  EXPECT_FALSE(FileExists(data + sep + "Alice"));

  // Nor does a refused run make a data folder that is missing: one that exists is a HotSync
  // Manager installed.
  const std::string missing = data + sep + "missing";
  for (const std::vector<std::string> &command :
       std::vector<std::vector<std::string>>{{"sync", "--handheld", handheld, "--favorites", favorites},
                                             {"conduits", "list"},
                                             {"log"}}) {
    std::vector<std::string> arguments = {"--data", missing};
    arguments.insert(arguments.end(), command.begin(), command.end());
    // The result is dropped on purpose: list succeeds where nothing is registered and sync does
    // not. The point common to the three commands is that none of them creates the folder.
    RunAsGiven(arguments);
    EXPECT_FALSE(FileExists(missing)) << command[0];
  }
}

} // namespace
