// Handheld overwrites desktop, byte for byte: each row states the Favorites folder before the run
// as files and their bytes, the handheld, and the folder after the run with the HotSync log's
// warnings and the desktop operations of the conduit's log, the clearing's deletions among
// them. A shortcut that already holds what the run writes may be left in place; what the
// folder ends with may not differ in any byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/file_faults.h"
#include "platform/files.h"
#include "platform/path.h"
#include "tests/run/hotsync_rig.h"
#include "tests/support/baseline_sides.h"
#include "tests/support/file_util.h"

namespace {

namespace fs = std::filesystem;

// The files below a Favorites folder: path (with "/") to bytes; a path ending in "/" is a folder.
using Tree = std::map<std::string, std::string>;

// The bytes of a shortcut as the conduit writes a new one.
std::string Shortcut(const std::string &url) {
  // Both lines end in CR LF, and the rows compare whole files, so the shortcut in the second row
  // that holds the same URL but ends its lines in a bare "\n" counts as different and has to be
  // rewritten.
  return "[InternetShortcut]\r\nURL=" + url + "\r\n";
}

// These strings are set up before main runs, and Rows() builds its table on its first call from a
// test, so they are ready by the time the table copies them.
const std::string kHome = "http://home.example/";
const std::string kBbc = "http://bbc.example/";
const std::string kCnn = "http://cnn.example/";
// The twins share a name and differ only in URL, so the URL found in a file tells which of the two
// bookmarks was given that file name.
const std::string kFirstTwin = "http://twin.example/first";
const std::string kSecondTwin = "http://twin.example/second";

// The handheld holding two bookmarks named "Twin" in News, with the URLs given.
HandheldLiteral PalmWithTwins(const std::string &first, const std::string &second) {
  return Palm([&](auto &h) {
    // The order of the two records matters: the rows expect the first in "Twin.url" and the second
    // in "%54win.url", where the first letter is escaped (T is hex 54) so that both files can hold
    // the name "Twin".
    h.categories[0].records.push_back({3, "Twin", first});
    h.categories[0].records.push_back({4, "Twin", second});
  });
}

// The Favorites folder in step with the baseline handheld, with more entries.
Tree InStep(const Tree &more = {}) {
  // The folder has an entry of its own, "News/" with empty bytes, because ReadTree reports folders
  // that way and an expected tree without it would not compare equal.
  Tree tree = {{"Home.url", Shortcut(kHome)},
               {"News/", ""},
               {"News/BBC.url", Shortcut(kBbc)},
               {"News/CNN.url", Shortcut(kCnn)}};
  // A path already in the tree gets the new bytes, so a row can alter "News/BBC.url" as well as
  // add files. Nothing can be removed this way, which is why the row on letter case spells out its
  // whole tree before the run.
  for (const auto &[path, bytes] : more)
    tree[path] = bytes;
  return tree;
}

// The rows name their fields with designated initializers, which must follow the order of
// declaration: a field moved here has to move in the rows too. The defaults let a row leave out
// what it expects to be empty.
struct Row {
  const char *what;
  Tree before;
  std::set<std::string> readOnly = {}; // paths of before made read-only
  // Serves twice: written before the run and compared with the handheld after it, since this mode
  // must leave the handheld as it was.
  HandheldLiteral handheld;
  Tree after;
  // Compared as a whole set, so a file that loses its read-only mark fails the row, and so does
  // one that gains it.
  std::set<std::string> readOnlyAfter = {};
  // Compared in full and in order, as the entries are: a row that leaves this out demands a run
  // without warnings.
  std::vector<std::string> warnings = {};
  // What the run names in the conduit's log: each shortcut and folder that the clearing
  // deletes, then each folder and shortcut written; none for what stays in place.
  std::vector<std::string> entries = {};
};

const std::vector<Row> &Rows() {
  // The entries can name more than the trees show. Where only the URL of "News/BBC.url" ends in a
  // blank, the trees before and after are equal, yet BBC, CNN and News are deleted and then
  // created again, while Home, which stays in place, is not named.
  static const std::vector<Row> rows = {
      {.what = "a desktop in step stays as it is",
       .before = InStep(),
       .handheld = Palm(),
       .after = InStep()},
      {.what = "a shortcut with other lines, another URL or other line ends is written anew",
       .before = InStep({{"Home.url", Shortcut(kHome) + "IconIndex=1\r\n"},
                         {"News/BBC.url", Shortcut("http://bbc.example/old")},
                         {"News/CNN.url", "[InternetShortcut]\nURL=" + kCnn + "\n"}}),
       .handheld = Palm(),
       .after = InStep(),
       .entries = {"DeleteRecordOnPC|unfiled|Home", "DeleteRecordOnPC|News|BBC",
                   "DeleteRecordOnPC|News|CNN", "DeleteCategoryOnPC|News",
                   "CreateRecordOnPC|unfiled|Home", "CreateCategoryOnPC|News",
                   "CreateRecordOnPC|News|BBC", "CreateRecordOnPC|News|CNN"}},
      {.what = "a shortcut whose URL ends in a blank is written anew",
       .before = InStep({{"News/BBC.url", Shortcut(kBbc + " ")}}),
       .handheld = Palm([](auto &h) { h.categories[0].records[0].url = kBbc + " "; }),
       .after = InStep({{"News/BBC.url", Shortcut(kBbc + " ")}}),
       .entries = {"DeleteRecordOnPC|News|BBC", "DeleteRecordOnPC|News|CNN",
                   "DeleteCategoryOnPC|News", "CreateCategoryOnPC|News",
                   "CreateRecordOnPC|News|BBC", "CreateRecordOnPC|News|CNN"}},
      {.what = "what the handheld lacks goes; other files, deeper folders and made categories stay",
       .before = InStep({{"Extra.url", Shortcut("http://extra.example/")},
                         {"Old/Gone.url", Shortcut("http://gone.example/")},
                         {"Kept/desktop.ini", "[.ShellClassInfo]\r\nIconIndex=3\r\n"},
                         {"Kept/Gone.url", Shortcut("http://gone.example/")},
                         {"Deep/Gone.url", Shortcut("http://gone.example/")},
                         {"Deep/Sub/Inner.url", Shortcut("http://inner.example/")},
                         {"News/notes.txt", "notes"},
                         {"Sport/ESPN.url", Shortcut("http://espn.example/")}}),
       .handheld = Palm([](auto &h) {
         // Sport and its shortcut are already on the desktop with these very bytes, so the row
         // expects them in the tree after the run but in none of its entries.
         h.categories.push_back({"Sport", "WebTraySPORTDB", {{1, "ESPN", "http://espn.example/"}}});
         // Made is on the handheld only, so both the folder and its shortcut must be created and
         // named in the log.
         h.categories.push_back({"Made", "WebTrayMADEEDB", {{1, "New", "http://new.example/"}}});
       }),
       .after = InStep({{"Kept/", ""},
                        {"Kept/desktop.ini", "[.ShellClassInfo]\r\nIconIndex=3\r\n"},
                        {"Deep/", ""},
                        {"Deep/Sub/", ""},
                        {"Deep/Sub/Inner.url", Shortcut("http://inner.example/")},
                        {"News/notes.txt", "notes"},
                        {"Sport/", ""},
                        {"Sport/ESPN.url", Shortcut("http://espn.example/")},
                        {"Made/", ""},
                        {"Made/New.url", Shortcut("http://new.example/")}}),
       .entries = {"DeleteRecordOnPC|unfiled|Extra", "DeleteRecordOnPC|Deep|Gone",
                   "DeleteRecordOnPC|Kept|Gone", "DeleteRecordOnPC|Old|Gone",
                   "DeleteCategoryOnPC|Old", "CreateCategoryOnPC|Made",
                   "CreateRecordOnPC|Made|New"}},
      {.what = "two bookmarks of one name in their places stay",
       .before = InStep(
           {{"News/Twin.url", Shortcut(kFirstTwin)}, {"News/%54win.url", Shortcut(kSecondTwin)}}),
       .handheld = PalmWithTwins(kFirstTwin, kSecondTwin),
       .after = InStep(
           {{"News/Twin.url", Shortcut(kFirstTwin)}, {"News/%54win.url", Shortcut(kSecondTwin)}})},
      {.what = "two bookmarks of one name in each other's places change places",
       .before = InStep(
           {{"News/Twin.url", Shortcut(kSecondTwin)}, {"News/%54win.url", Shortcut(kFirstTwin)}}),
       .handheld = PalmWithTwins(kFirstTwin, kSecondTwin),
       .after = InStep(
           {{"News/Twin.url", Shortcut(kFirstTwin)}, {"News/%54win.url", Shortcut(kSecondTwin)}}),
       .entries = {"DeleteRecordOnPC|News|Twin", "DeleteRecordOnPC|News|Twin",
                   "CreateRecordOnPC|News|Twin", "CreateRecordOnPC|News|Twin"}},
      {.what = "two bookmarks of one name and URL share one shortcut",
       .before = InStep(
           {{"News/Twin.url", Shortcut(kFirstTwin)}, {"News/%54win.url", Shortcut(kFirstTwin)}}),
       .handheld = PalmWithTwins(kFirstTwin, kFirstTwin),
       .after = InStep({{"News/Twin.url", Shortcut(kFirstTwin)}}),
       .entries = {"DeleteRecordOnPC|News|Twin", "CreateRecordOnPC|News|Twin"}},
      {.what = "a read-only shortcut that holds its bookmark stays read-only",
       .before = InStep(),
       .readOnly = {"Home.url"},
       .handheld = Palm(),
       .after = InStep(),
       .readOnlyAfter = {"Home.url"}},
      {.what = "a read-only shortcut the handheld lacks stays, named in the log",
       .before = InStep({{"News/Gone.url", Shortcut("http://gone.example/")}}),
       .readOnly = {"News/Gone.url"},
       .handheld = Palm(),
       .after = InStep({{"News/Gone.url", Shortcut("http://gone.example/")}}),
       .readOnlyAfter = {"News/Gone.url"},
       .warnings = {"Bookmark not deleted on the desktop (its shortcut is read-only): News, Gone"},
       .entries = {"DeleteRecordOnPC|News|Gone"}},
      {.what = "a read-only shortcut in the place of another bookmark of its name moves that one",
       .before = InStep(
           {{"News/Twin.url", Shortcut(kSecondTwin)}, {"News/%54win.url", Shortcut(kFirstTwin)}}),
       .readOnly = {"News/Twin.url"},
       .handheld = PalmWithTwins(kFirstTwin, kSecondTwin),
       .after = InStep(
           {{"News/Twin.url", Shortcut(kSecondTwin)}, {"News/%54win.url", Shortcut(kFirstTwin)}}),
       .readOnlyAfter = {"News/Twin.url"},
       .entries = {"DeleteRecordOnPC|News|Twin", "DeleteRecordOnPC|News|Twin",
                   "DeleteRecordOnPC|News|BBC", "DeleteRecordOnPC|News|CNN",
                   "CreateRecordOnPC|News|BBC", "CreateRecordOnPC|News|CNN",
                   "CreateRecordOnPC|News|Twin", "CreateRecordOnPC|News|Twin"}},
      {.what = "a read-only shortcut of another URL stays, and the bookmark is written beside it",
       .before = InStep({{"Home.url", Shortcut("http://home.example/old")}}),
       .readOnly = {"Home.url"},
       .handheld = Palm(),
       .after = InStep(
           {{"Home.url", Shortcut("http://home.example/old")}, {"%48ome.url", Shortcut(kHome)}}),
       .readOnlyAfter = {"Home.url"},
       .warnings =
           {"Bookmark not deleted on the desktop (its shortcut is read-only): unfiled, Home"},
       .entries = {"DeleteRecordOnPC|unfiled|Home", "CreateRecordOnPC|unfiled|Home"}},
      {.what = "an excluded folder is left alone",
       .before = InStep({{"News/desktop.ini", "[Web Tray]\r\nSynchronize=0\r\n"},
                         {"News/BBC.url", Shortcut("http://bbc.example/old")},
                         {"News/Reuters.url", Shortcut("http://reuters.example/")}}),
       .handheld = Palm(),
       .after = InStep({{"News/desktop.ini", "[Web Tray]\r\nSynchronize=0\r\n"},
                        {"News/BBC.url", Shortcut("http://bbc.example/old")},
                        {"News/Reuters.url", Shortcut("http://reuters.example/")}})},
      {.what = "names that differ in letter case only are written as the handheld has them",
       .before = {{"home.url", Shortcut(kHome)},
                  {"news/BBC.url", Shortcut(kBbc)},
                  {"news/CNN.url", Shortcut(kCnn)}},
       .handheld = Palm(),
       .after = InStep(),
       .entries = {"DeleteRecordOnPC|unfiled|home", "DeleteRecordOnPC|news|BBC",
                   "DeleteRecordOnPC|news|CNN", "DeleteCategoryOnPC|news",
                   "CreateRecordOnPC|unfiled|Home", "CreateCategoryOnPC|News",
                   "CreateRecordOnPC|News|BBC", "CreateRecordOnPC|News|CNN"}},
      {.what = "a folder of a name the conduit would write otherwise is made under that name",
       .before = InStep(
           {{"a%3Ab/x.url", Shortcut("http://x.example/")}, {"unfiled/Home.url", Shortcut(kHome)}}),
       .handheld = Palm([](auto &h) {
         // The folder on disk, "a%3Ab", also stands for "a:b", but the conduit writes the colon as
         // "%3a" in lower case. The row therefore expects the category deleted and created under
         // the same logged name, with only the folder's spelling changed.
         h.categories.push_back({"a:b", "WebTrayABABDB", {{1, "x", "http://x.example/"}}});
       }),
       .after = InStep({{"a%3ab/", ""}, {"a%3ab/x.url", Shortcut("http://x.example/")}}),
       .entries = {"DeleteRecordOnPC|a:b|x", "DeleteCategoryOnPC|a:b",
                   "DeleteRecordOnPC|unfiled|Home", "DeleteCategoryOnPC|unfiled",
                   "CreateCategoryOnPC|a:b", "CreateRecordOnPC|a:b|x"}},
  };
  return rows;
}

// The folder at root as a tree: every file with its bytes, every folder.
Tree ReadTree(const std::string &root, std::set<std::string> &readOnly) {
  // Paths are added to readOnly without clearing it first, so the caller has to pass an empty set.
  Tree tree;
  for (const fs::directory_entry &entry : fs::recursive_directory_iterator(root)) {
    // The generic form has "/" between its parts on Windows too, so the paths match the keys
    // written in the rows.
    std::string path = fs::relative(entry.path(), root).generic_string();
    if (entry.is_directory()) {
      // Empty folders are recorded as well, so a folder such as "Old" that should have gone with
      // its last shortcut would show up as an unexpected "Old/".
      tree[path + "/"] = "";
      continue;
    }
    tree[path] = ReadWholeFile(entry.path().string());
    if (IsReadOnly(entry.path().string().c_str()))
      readOnly.insert(path);
  }
  return tree;
}

std::string NativePath(const HotSyncRig &rig, const std::string &path) {
  // The rows write their paths with "/", and make_preferred turns that into the platform's own
  // separator. The path must be relative, as an absolute one would replace the Favorites folder
  // instead of being joined to it.
  return (fs::path(rig.favorites()) / fs::path(path)).make_preferred().string();
}

void WriteTree(const HotSyncRig &rig, const Tree &tree) {
  for (const auto &[path, bytes] : tree) {
    fs::path native = NativePath(rig, path);
    // Looking at the last character needs a path that is not empty. The "/" there is all that
    // tells a folder from a file.
    if (path.back() == '/') {
      fs::create_directories(native);
      continue;
    }
    // Parent folders are made on the way, so a row may name just "Deep/Sub/Inner.url" and get
    // "Deep" and "Deep/Sub" with it.
    fs::create_directories(native.parent_path());
    WriteWholeFile(native.string(), bytes);
  }
}

// The entries of the desktop operations in the conduit's log, each with its values, "|" between.
std::vector<std::string> DesktopEntries(const std::string &log) {
  // In the log an operation's name stands on a line of its own and its values follow, one to a
  // line. The number here says how many of those lines belong to the operation.
  const std::map<std::string, int> valueCounts = {
      {"CreateCategoryOnPC", 1}, {"DeleteCategoryOnPC", 1}, {"RenameCategoryOnPC", 2},
      {"CreateRecordOnPC", 2},   {"DeleteRecordOnPC", 2},   {"ChangeRecordOnPC", 5}};
  std::vector<std::string> lines;
  size_t start = 0;
  // Only text that ends in CR LF becomes a line: "A\r\nB\r\nC" gives "A" and "B", and the
  // unfinished "C" is dropped. The step of 2 passes over the line end.
  for (size_t end; (end = log.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(log.substr(start, end - start));
  std::vector<std::string> entries;
  for (size_t i = 0; i < lines.size(); ++i) {
    // The whole line has to equal the operation's name, so operations not in the map, such as
    // those on the handheld, are passed over.
    auto count = valueCounts.find(lines[i]);
    if (count == valueCounts.end())
      continue;
    std::string entry = lines[i];
    // The second condition stops at the end of the log, so an operation cut short there gives an
    // entry with fewer values rather than a read past the last line.
    for (int k = 1; k <= count->second && i + k < lines.size(); ++k)
      entry += "|" + lines[i + k];
    entries.push_back(entry);
    i += count->second;
  }
  return entries;
}

TEST(HandheldOverwritesDesktop, EndsWithTheBytesOfTheRow) {
  for (const Row &row : Rows()) {
    SCOPED_TRACE(row.what);
    HotSyncRig rig;
    // The desktop side starts empty here because a FolderLiteral holds names and URLs, while the
    // rows need exact bytes and stray files, which WriteTree puts down next.
    rig.WriteSides(FolderLiteral{}, row.handheld);
    WriteTree(rig, row.before);
    // Done after the whole tree is written, since a file already marked read-only could refuse its
    // bytes.
    for (const std::string &path : row.readOnly)
      ASSERT_TRUE(SetReadOnly(NativePath(rig, path).c_str(), true));

    // The result is 0 even for the rows with a read-only shortcut that cannot be deleted: that
    // shows in the warnings alone.
    EXPECT_EQ(rig.Sync(kSyncTypeHandheldOverwritesDesktop), 0);
    std::set<std::string> readOnly;
    // This call also fills readOnly, so it has to come before the check of that set.
    EXPECT_EQ(ReadTree(rig.favorites(), readOnly), row.after);
    EXPECT_EQ(readOnly, row.readOnlyAfter);
    EXPECT_EQ(Warnings(rig), row.warnings);
    EXPECT_EQ(DesktopEntries(rig.ConduitLogText()), row.entries);
    EXPECT_TRUE(HandheldMatches(row.handheld, rig.Handheld()));

    // Goes by what was found after the run, not by row.readOnly, so that no file still marked
    // read-only is left when the rig goes; Windows refuses to delete such files.
    for (const std::string &path : readOnly)
      SetReadOnly(NativePath(rig, path).c_str(), false);
  }
}

// A desktop that holds what the handheld does is neither deleted nor written to: the run only
// reads its shortcuts.
TEST(HandheldOverwritesDesktop, NeitherDeletesNorWritesTheShortcutsOfADesktopInStep) {
  HotSyncRig rig;
  rig.WriteSides(FolderLiteral{}, BaselineHandheld());
  WriteTree(rig, InStep());

  // The tree at the end cannot tell a shortcut left alone from one deleted and written again with
  // the same bytes, so this test has the run's file operations recorded and looks at those.
  ASSERT_EQ(rig.Sync(kSyncTypeHandheldOverwritesDesktop, [] { ResetFileFaults(true); }), 0);
  std::vector<std::string> operations = FileOperationNames();
  ResetFileFaults();
  // The name is searched as plain text, so an operation that touches a shortcut fails the test
  // whatever its kind, while those on other files, such as logs, may occur.
  for (const std::string &operation : operations)
    EXPECT_EQ(operation.find(".url"), std::string::npos) << operation;
  // Needed only as an argument to ReadTree; this test does not check it.
  std::set<std::string> readOnly;
  EXPECT_EQ(ReadTree(rig.favorites(), readOnly), InStep());
}

} // namespace
