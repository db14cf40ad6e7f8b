// The snapshot files: letter-hex texts, which items are written and in what order, the
// forgiving loader and the whole snapshot it requires, saves stopped at every step, the files
// that a save of a loaded tree keeps and those it writes, category file names that stay in the
// conduit folder and that no two categories share, the deletion of the snapshot files, lines
// read a block at a time, the log's exclusive open, and the exact bytes of a saved tree.
#include "conduit/state/snapshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "conduit/state/bookmark_tree.h"
#include "conduit/state/text_file.h"
#include "platform/file_faults.h"
#include "platform/path.h"

#if !defined(_WIN32)
#include <sys/wait.h>
#include <unistd.h>
#endif
#include "tests/support/file_util.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

constexpr const char *kMainFileName = "WebTray.txt";

Category &AddCategory(BookmarkTree &tree, const char *name, const char *dbName,
                      uint16_t status = SeenOnPC | SeenOnPalm) {
  tree.categories.push_back(std::make_unique<Category>(name, dbName));
  tree.categories.back()->status = status;
  return *tree.categories.back();
}

Bookmark &AddBookmark(Category &category, const char *name, const char *url,
                      uint16_t status = SeenOnPC | SeenOnPalm, uint32_t recordId = 1,
                      const char *text3 = nullptr, const char *text4 = nullptr,
                      const char *text5 = nullptr) {
  category.bookmarks.push_back(std::make_unique<Bookmark>(name, url, text3, text4, text5));
  category.bookmarks.back()->status = status;
  category.bookmarks.back()->recordId = recordId;
  return *category.bookmarks.back();
}

int SaveTree(BookmarkTree &tree, const std::string &pathName) {
  return tree.save(pathName + kMainFileName, pathName.c_str());
}

// The tree as the forgiving loader reads it, whole or not; whole says which.
std::unique_ptr<BookmarkTree> LoadTree(const std::string &pathName, bool *whole = nullptr) {
  TextFile mainFile;
  EXPECT_TRUE(mainFile.open((pathName + kMainFileName).c_str(), TextFile::Mode::Read));
  SnapshotLoad load;
  auto tree = std::make_unique<BookmarkTree>(mainFile, pathName.c_str(), load);
  if (whole != nullptr)
    *whole = load.whole;
  else
    EXPECT_TRUE(load.whole);
  return tree;
}

// The names of the files directly in folder, and of anything in a subfolder with its path.
std::vector<std::string> FilesBelow(const std::string &folder) {
  std::vector<std::string> names;
  for (const auto &entry : fs::recursive_directory_iterator(folder))
    names.push_back(fs::relative(entry.path(), folder).generic_string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string Names(const Category &category) {
  std::string names;
  for (const auto &bookmark : category.bookmarks)
    names += std::string(bookmark->name()) + ",";
  return names;
}

// The tree as text: its name and list record id, then each category with its bookmarks and
// every field of theirs.
std::string Dump(const BookmarkTree &tree) {
  auto text = [](const char *t) { return std::string(t ? t : "(absent)"); };
  std::string dump = text(tree.name()) + " " + std::to_string(tree.listRecordId) + "\n";
  for (const auto &category : tree.categories) {
    dump += " " + text(category->name()) + "/" + text(category->dbName()) + "\n";
    for (const auto &b : category->bookmarks)
      dump += "  " + std::to_string(b->recordId) + " " + text(b->name()) + " " + text(b->url()) +
              " " + text(b->text3()) + " " + text(b->text4()) + " " + text(b->text5()) + "\n";
  }
  return dump;
}

// A small snapshot: two categories, one of them empty, and one left out.
void FillSmallTree(BookmarkTree &tree) {
  tree.listRecordId = 2;
  Category &news = AddCategory(tree, "News", "WebTrayNEWSSDB");
  AddBookmark(news, "CNN", "http://cnn/", SeenOnPC | SeenOnPalm, 2);
  AddBookmark(news, "BBC", "http://bbc/", SeenOnPC | SeenOnPalm, 1, "t3", "t4", "t5");
  AddCategory(tree, "Empty", "WebTrayEMPTYDB");
  AddCategory(tree, "Excluded", "Excluded", NotSynchronized | NewOnPC);
}

// A folder "conduit" inside root, so that a test can see files that land beside it; its path
// with a trailing separator, the form of pathName.
std::string MakeConduitFolder(const TempDir &root) {
  fs::create_directory(root / "conduit");
  return root / "conduit" + kPathSeparator;
}

} // namespace

TEST(HexLetters, EncodesEveryByteAsTwoLetters) {
  struct Case {
    const char *text;
    const char *letters;
  };
  const Case cases[] = {
      {"abc", "GBGCGD"}, {"", ""}, {nullptr, ""}, {"\x01\xff\n\r", "ABPPAKAN"}, {"\x80~", "IAHO"}};
  TempDir dir;
  for (const Case &c : cases) {
    TextFile file;
    ASSERT_TRUE(file.open((dir / "hex.txt").c_str(), TextFile::Mode::Write));
    EXPECT_TRUE(EncodeHexLetters(file, c.text));
    file.close();
    EXPECT_EQ(ReadWholeFile(dir / "hex.txt"), c.letters);
  }
}

TEST(HexLetters, DecodesWithinTheLine) {
  struct Case {
    std::string line;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"GBGCGD", "abc"}, {"", ""}, {"ABPPAKAN", "\x01\xff\n\r"},
      {"GBG", "a"},    // odd last letter ignored
      {"GBZZGD", "a"}, // stops at a pair outside A to P
      {"gbgc", ""},    // lower case is not letter-hex
      {"GBAAGC", "a"}, // a 0 byte would end the text anyway
  };
  TempDir dir;
  std::string file;
  for (const Case &c : cases)
    file += c.line + "\r\n";
  WriteWholeFile(dir / "hex.txt", file);
  TextFile in;
  ASSERT_TRUE(in.open((dir / "hex.txt").c_str(), TextFile::Mode::Read));
  for (const Case &c : cases)
    EXPECT_EQ(DecodeHexLetters(in), c.text) << c.line;
  EXPECT_EQ(DecodeHexLetters(in), ""); // past the end
}

TEST(Snapshot, RoundTripKeepsTextsAndIds) {
  TempDir dir;
  BookmarkTree tree(nullptr);
  tree.listRecordId = 0xFFFFFFFF;
  Category &news = AddCategory(tree, "News", "WebTrayAAAAADB");
  AddBookmark(news, "b", "http://b/", SeenOnPC | SeenOnPalm, 0x80000001, "line\r\nbreak", "caf\xe9",
              "");
  AddBookmark(news, "C", "http://c/", NewOnPC | NewOnPalm, 7);
  AddBookmark(news, "a", nullptr, NewOnPalm, 0);
  AddCategory(tree, "Empty", "WebTrayAAAABDB", NewOnPC | NewOnPalm);
  ASSERT_EQ(SaveTree(tree, dir.withSeparator()), 0);
  EXPECT_EQ(Names(news), "a,b,C,"); // the save sorted the category's own list

  auto loaded = LoadTree(dir.withSeparator());
  ASSERT_NE(loaded->name(), nullptr);
  EXPECT_STREQ(loaded->name(), "");
  EXPECT_EQ(loaded->listRecordId, 0xFFFFFFFFu);
  ASSERT_EQ(loaded->categories.size(), 2u);
  const Category &category = *loaded->categories[0];
  EXPECT_STREQ(category.name(), "News");
  EXPECT_STREQ(category.dbName(), "WebTrayAAAAADB");
  EXPECT_EQ(category.status, MissingOnPC | MissingOnPalm);
  ASSERT_EQ(Names(category), "a,b,C,");
  const Bookmark &a = *category.bookmarks[0];
  const Bookmark &b = *category.bookmarks[1];
  EXPECT_STREQ(a.url(), ""); // absent comes back empty
  EXPECT_STREQ(a.text3(), "");
  EXPECT_EQ(b.recordId, 0x80000001u);
  EXPECT_STREQ(b.text3(), "line\r\nbreak");
  EXPECT_STREQ(b.text4(), "caf\xe9");
  EXPECT_STREQ(b.text5(), "");
  EXPECT_EQ(b.status, MissingOnPC | MissingOnPalm);
  EXPECT_EQ(category.bookmarks[2]->recordId, 7u);
  EXPECT_TRUE(loaded->categories[1]->bookmarks.empty());
}

TEST(Snapshot, WritesOnlyItemsThatSurvive) {
  TempDir dir;
  BookmarkTree tree("Bookmarks");
  struct Row {
    uint16_t status;
    bool written;
  };
  const Row categoryRows[] = {
      {SeenOnPC | SeenOnPalm, true},        {NewOnPC | NewOnPalm, true},
      {NewOnPalm | SeenOnPC, true},         {NotSynchronized | NewOnPC, false},
      {MissingOnPalm | SeenOnPC, false},    {MissingOnPC | SeenOnPalm, false},
      {MissingOnPC | MissingOnPalm, false},
  };
  const Row bookmarkRows[] = {
      {SeenOnPC | SeenOnPalm, true},        {NewOnPC | NewOnPalm, true}, {NewOnPC, true},
      {MissingOnPalm | SeenOnPC, false},    {MissingOnPalm, false},      {MissingOnPC, false},
      {MissingOnPC | MissingOnPalm, false},
  };
  std::vector<std::string> expectedFiles = {kMainFileName};
  int index = 0;
  for (const Row &row : categoryRows) {
    std::string name = std::string("c").append(std::to_string(index++));
    Category &category = AddCategory(tree, name.c_str(), name.c_str(), row.status);
    for (const Row &bookmarkRow : bookmarkRows) {
      std::string bookmarkName = std::string("b").append(std::to_string(bookmarkRow.status + 100));
      AddBookmark(category, bookmarkName.c_str(), "u", bookmarkRow.status);
    }
    if (row.written)
      expectedFiles.push_back(name + ".txt");
  }
  ASSERT_EQ(SaveTree(tree, dir.withSeparator()), 0);
  std::sort(expectedFiles.begin(), expectedFiles.end());
  EXPECT_EQ(FilesBelow(dir.path()), expectedFiles);

  auto loaded = LoadTree(dir.withSeparator());
  std::string categories;
  for (const auto &category : loaded->categories) {
    categories += std::string(category->name()) + ",";
    EXPECT_EQ(Names(*category), "b102,b110,b136,") << category->name();
  }
  EXPECT_EQ(categories, "c0,c1,c2,");
  EXPECT_EQ(ReadWholeFile(dir / "c0.txt").substr(0, 3), "3\r\n");
}

TEST(Snapshot, SavedBytesMatchTheGoldenFiles) {
  TempDir dir;
  BookmarkTree tree("My Bookmarks");
  tree.listRecordId = 0x80000001;
  Category &unfiled = AddCategory(tree, "unfiled", "WebTrayAAAAADB");
  AddBookmark(unfiled, "zeta", "http://zeta.example/", SeenOnPC | SeenOnPalm, 0x80000001,
              "two\r\nlines", "secret \xe9\x9d", nullptr);
  AddBookmark(unfiled, "Beta", "http://beta.example/?q=1&r=2", NewOnPC | NewOnPalm, 12345, "", "",
              "");
  AddBookmark(unfiled, "alpha", "http://alpha.example/", NewOnPC, 0);
  AddBookmark(unfiled, "gone", "http://gone.example/", MissingOnPalm | SeenOnPC, 3);
  AddBookmark(unfiled, "missing", "http://missing.example/", MissingOnPC | MissingOnPalm, 4);
  AddCategory(tree, "Excluded", "Excluded", NotSynchronized | NewOnPC);
  Category &cafe = AddCategory(tree, "Caf\xe9 \xff", "WebTrayAAAABDB", NewOnPalm);
  AddBookmark(cafe, "\xc0\xe0", "\x7f\x80", NewOnPalm, 0xFFFFFFFF, "\t", "\n", "\r");
  AddCategory(tree, "Deleted", "WebTrayAAAACDB", MissingOnPalm | SeenOnPC);
  AddCategory(tree, "Empty", "Empty", NewOnPC);
  ASSERT_EQ(SaveTree(tree, dir.withSeparator()), 0);

  const char *sourceDir = std::getenv("WEBTRAY_SOURCE_DIR");
  ASSERT_NE(sourceDir, nullptr);
  std::string golden = std::string(sourceDir) + "/tests/state/golden/";
  const std::vector<std::string> files = {"Empty.txt", kMainFileName, "WebTrayAAAAADB.txt",
                                          "WebTrayAAAABDB.txt"};
  EXPECT_EQ(FilesBelow(dir.path()), files);
  for (const std::string &file : files)
    EXPECT_EQ(ReadWholeFile(dir / file), ReadWholeFile(golden + file)) << file;
}

// The loader reads whatever a damaged snapshot holds without reading outside it, and says
// whether the snapshot was whole: a file missing or cut short, or counts larger than the
// files, make it a part.
TEST(Snapshot, ForgivingLoaderReadsDamagedFiles) {
  struct Case {
    const char *label;
    std::string mainFile;
    std::map<std::string, std::string> categoryFiles = {};
    std::string name;
    uint32_t listRecordId;
    std::vector<std::string> categories = {}; // "name/dbName:bookmark names"
    bool whole;
  };
  const std::vector<Case> cases = {
      {.label = "no categories",
       .mainFile = "Root\r\n42\r\n0\r\n",
       .name = "Root",
       .listRecordId = 42,
       .whole = true},
      {.label = "empty file", .mainFile = "", .name = "", .listRecordId = 0, .whole = false},
      {.label = "LF line ends and blanks before numbers",
       .mainFile = "R\n \t-2147483647xyz\n+1\nA\nd\n",
       .categoryFiles = {{"d.txt", "1\n  9\nGB\n\n\n\n\n"}},
       .name = "R",
       .listRecordId = 0x80000001,
       .categories = {"A/d:a"},
       .whole = true},
      {.label = "numbers that are not",
       .mainFile = "R\r\nabc\r\n-3\r\nA\r\nd\r\n",
       .name = "R",
       .listRecordId = 0,
       .whole = true},
      {.label = "count larger than the file",
       .mainFile = "R\r\n1\r\n2000000000\r\nA\r\nd\r\nB\r\n",
       .categoryFiles = {{"d.txt", "999999\r\n5\r\nGB\r\n"}},
       .name = "R",
       .listRecordId = 1,
       .categories = {"A/d:a", "B/:"},
       .whole = false},
      {.label = "category file missing",
       .mainFile = "R\r\n1\r\n1\r\nA\r\nnone\r\n",
       .name = "R",
       .listRecordId = 1,
       .categories = {"A/none:"},
       .whole = false},
      {.label = "category file empty",
       .mainFile = "R\r\n1\r\n1\r\nA\r\nd\r\n",
       .categoryFiles = {{"d.txt", ""}},
       .name = "R",
       .listRecordId = 1,
       .categories = {"A/d:"},
       .whole = false},
      {.label = "bookmark lines missing",
       .mainFile = "R\r\n1\r\n1\r\nA\r\nd\r\n",
       .categoryFiles = {{"d.txt", "2\r\n5\r\n"}},
       .name = "R",
       .listRecordId = 1,
       .categories = {"A/d:"},
       .whole = false},
      {.label = "last line without its end",
       .mainFile = "R\r\n1\r\n1\r\nA\r\nd",
       .categoryFiles = {{"d.txt", "0\r\n"}},
       .name = "R",
       .listRecordId = 1,
       .categories = {"A/d:"},
       .whole = false},
      {.label = "two categories of one file",
       .mainFile = "R\r\n1\r\n2\r\nA\r\nnews\r\nB\r\nNEWS\r\n",
       .categoryFiles = {{"news.txt", "0\r\n"}, {"NEWS.txt", "0\r\n"}},
       .name = "R",
       .listRecordId = 1,
       .categories = {"A/news:", "B/NEWS:"},
       .whole = false},
  };
  for (const Case &c : cases) {
    TempDir dir;
    WriteWholeFile(dir / kMainFileName, c.mainFile);
    for (const auto &[file, bytes] : c.categoryFiles)
      WriteWholeFile(dir / file, bytes);
    bool whole = false;
    auto tree = LoadTree(dir.withSeparator(), &whole);
    EXPECT_EQ(whole, c.whole) << c.label;
    EXPECT_EQ(LoadSnapshot(dir / kMainFileName, dir.withSeparator().c_str()) != nullptr, c.whole)
        << c.label;
    EXPECT_STREQ(tree->name(), c.name.c_str()) << c.label;
    EXPECT_EQ(tree->listRecordId, c.listRecordId) << c.label;
    std::vector<std::string> categories;
    for (const auto &category : tree->categories) {
      EXPECT_EQ(category->status, MissingOnPC | MissingOnPalm);
      std::string bookmarks;
      for (const auto &bookmark : category->bookmarks)
        bookmarks += bookmark->name();
      categories.push_back(std::string(category->name()) + "/" + category->dbName() + ":" +
                           bookmarks);
    }
    EXPECT_EQ(categories, c.categories) << c.label;
  }
}

TEST(Snapshot, BookmarkLinesMissingGiveEmptyTexts) {
  TempDir dir;
  WriteWholeFile(dir / kMainFileName, "R\r\n1\r\n1\r\nA\r\nd\r\n");
  WriteWholeFile(dir / "d.txt", "1\r\n-1\r\nGB\r\nGC");
  bool whole = true;
  auto tree = LoadTree(dir.withSeparator(), &whole);
  EXPECT_FALSE(whole);
  ASSERT_EQ(tree->categories.size(), 1u);
  ASSERT_EQ(tree->categories[0]->bookmarks.size(), 1u);
  const Bookmark &bookmark = *tree->categories[0]->bookmarks[0];
  EXPECT_EQ(bookmark.recordId, 0xFFFFFFFFu);
  EXPECT_STREQ(bookmark.name(), "a");
  EXPECT_STREQ(bookmark.url(), "b");
  for (const char *text : {bookmark.text3(), bookmark.text4(), bookmark.text5()}) {
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "");
  }
}

TEST(Snapshot, SaveFailuresReturnMinusOneAndLeaveNothing) {
  TempDir root;
  std::string pathName = MakeConduitFolder(root);
  BookmarkTree tree("R");
  AddBookmark(AddCategory(tree, "A", "d"), "a", "u");
  // Category files that cannot be created.
  EXPECT_EQ(tree.save(pathName + kMainFileName, (root / "no such folder/").c_str()), -1);
  // A main file that cannot be created.
  EXPECT_EQ(tree.save(root / "no such folder" + kPathSeparator + kMainFileName, pathName.c_str()),
            -1);
  EXPECT_EQ(FilesBelow(root.path()), std::vector<std::string>{"conduit"});
  // A main file in the way that cannot be replaced: the save is committed, but no loader can
  // finish it, and a later save leaves its files alone.
  fs::create_directory(pathName + kMainFileName);
  EXPECT_EQ(tree.save(pathName + kMainFileName, pathName.c_str()), -1);
  EXPECT_EQ(LoadSnapshot(pathName + kMainFileName, pathName.c_str()), nullptr);
  const std::vector<std::string> committed = FilesBelow(root.path());
  EXPECT_EQ(tree.save(pathName + kMainFileName, pathName.c_str()), -1);
  EXPECT_EQ(FilesBelow(root.path()), committed);
}

TEST(Snapshot, NamesWithLineBreaksKeepTheOtherCategories) {
  TempDir dir;
  BookmarkTree tree("Two\r\nlines");
  AddBookmark(AddCategory(tree, "A", "WebTrayAAAAADB"), "a", "u");
  AddBookmark(AddCategory(tree, "Broken\nname", "WebTrayAAAABDB"), "x", "u");
  AddBookmark(AddCategory(tree, "B", "WebTray\rAAACDB"), "y", "u");
  AddBookmark(AddCategory(tree, "C", "WebTrayAAAADDB"), "c", "u");
  ASSERT_EQ(SaveTree(tree, dir.withSeparator()), 0);
  auto loaded = LoadTree(dir.withSeparator());
  EXPECT_STREQ(loaded->name(), "Two  lines");
  ASSERT_EQ(loaded->categories.size(), 2u);
  EXPECT_STREQ(loaded->categories[0]->name(), "A");
  EXPECT_EQ(Names(*loaded->categories[0]), "a,");
  EXPECT_STREQ(loaded->categories[1]->name(), "C");
  EXPECT_EQ(Names(*loaded->categories[1]), "c,");
}

TEST(CategoryFiles, HostileDatabaseNamesStayInTheFolder) {
  struct Case {
    const char *dbName;
    const char *fileName;
  };
  const Case cases[] = {
      {"WebTrayAAAAADB", "WebTrayAAAAADB.txt"}, // ordinary names as they are
      {"100%", "100%25.txt"},                   // every % begins an escape
      {"%57ebTray", "%2557ebTray.txt"},         // once the file of "WebTray"
      {"%43ON", "%2543ON.txt"},                 // once the file of "CON"
      {"a*b", "a%2Ab.txt"},
      {"a%2Ab", "a%252Ab.txt"}, // once the file of "a*b"
      {"..", "...txt"},
      {"", ".txt"},
      {"COM0", "%43OM0.txt"},
      {"CONSOLE", "CONSOLE.txt"},
      {"../evil", "..%2Fevil.txt"},
      {"..\\evil", "..%5Cevil.txt"},
      {"/etc/evil", "%2Fetc%2Fevil.txt"},
      {"\\\\server\\share\\evil", "%5C%5Cserver%5Cshare%5Cevil.txt"},
      {"C:evil", "C%3Aevil.txt"},
      {"C:\\Windows\\evil", "C%3A%5CWindows%5Cevil.txt"},
      {"a:stream", "a%3Astream.txt"},
      {"100%/x", "100%25%2Fx.txt"},
      {"What?*<>|\"", "What%3F%2A%3C%3E%7C%22.txt"},
      {"a\tb", "a%09b.txt"},
      {"CON", "%43ON.txt"},
      {"nul.x", "%6Eul.x.txt"},
      {"com1", "%63om1.txt"},
      {"LPT9 ", "%4CPT9 .txt"},
      {"log", "%6Cog.txt"},
      {"LOG", "%4COG.txt"},
      {"WebTray", "%57ebTray.txt"}, // the main file
      {"webtray", "%77ebtray.txt"},
  };
  TempDir root;
  std::string pathName = MakeConduitFolder(root);

  BookmarkTree tree("R");
  for (const Case &c : cases) {
    EXPECT_EQ(CategoryFilePath(pathName.c_str(), c.dbName, pathName + kMainFileName),
              pathName + c.fileName)
        << c.dbName;
    AddBookmark(AddCategory(tree, c.dbName[0] ? c.dbName : "unnamed", c.dbName), "b", "u");
  }
  ASSERT_EQ(SaveTree(tree, pathName), 0);

  // Every file lies directly in the conduit folder, one per category.
  std::vector<std::string> expected = {"conduit", std::string("conduit/") + kMainFileName};
  for (const Case &c : cases)
    expected.push_back(std::string("conduit/") + c.fileName);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(FilesBelow(root.path()), expected);

  // And the loader finds each category's bookmarks again.
  auto loaded = LoadTree(pathName);
  ASSERT_EQ(loaded->categories.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_STREQ(loaded->categories[i]->dbName(), cases[i].dbName);
    EXPECT_EQ(Names(*loaded->categories[i]), "b,") << cases[i].dbName;
  }
}

// The k-th file operation from now on fails (a write leaving half its bytes); with stop, so
// does every later one, as if the process had been killed before it. Counts from 0 again.
void FailFrom(uint32_t k, bool stop) {
  ResetFileFaults();
  InjectFileFault(k, stop ? FileFault::FailOnward : FileFault::Fail, ENOSPC);
}

// A save stopped after any of its steps (killed, power lost) leaves no snapshot or the whole
// one, never a part; what it leaves goes at the next deletion of the snapshot files. A step that
// fails before the save is committed makes it fail and leaves nothing; after, the loader
// finishes it.
TEST(Snapshot, SaveStoppedAtAnyStepLeavesNoSnapshotOrTheWholeOne) {
  std::string whole;
  uint32_t steps = 0;
  {
    TempDir dir;
    BookmarkTree tree("Web Tray");
    FillSmallTree(tree);
    ResetFileFaults();
    ASSERT_EQ(SaveTree(tree, dir.withSeparator()), 0);
    steps = FileOperationCount();
    auto loaded = LoadSnapshot(dir / kMainFileName, dir.withSeparator().c_str());
    ASSERT_NE(loaded, nullptr);
    whole = Dump(*loaded);
  }
  ASSERT_GT(steps, 10);
  for (bool stop : {false, true}) {
    for (uint32_t k = 1; k <= steps; ++k) {
      SCOPED_TRACE((stop ? "stopped at step " : "failed at step ") + std::to_string(k));
      TempDir dir;
      BookmarkTree tree("Web Tray");
      FillSmallTree(tree);
      FailFrom(k, stop);
      int result = SaveTree(tree, dir.withSeparator());
      ResetFileFaults();
      const bool empty = FilesBelow(dir.path()).empty();
      auto loaded = LoadSnapshot(dir / kMainFileName, dir.withSeparator().c_str());
      // A failed step leaves nothing, but after the commit, when the loader finishes the save.
      if (!stop) {
        EXPECT_EQ(loaded != nullptr, !empty);
        EXPECT_TRUE(result == -1 || loaded != nullptr);
      }
      if (loaded != nullptr) {
        EXPECT_EQ(Dump(*loaded), whole);
      }
      DeleteSnapshotFiles(dir.withSeparator().c_str());
      EXPECT_TRUE(FilesBelow(dir.path()).empty());
    }
  }
}

// The last snapshot as a run finds it when it saves the next, with the conduit log and a file
// the snapshot never listed beside it.
void LeaveLastSnapshot(const std::string &pathName) {
  BookmarkTree last("Web Tray");
  FillSmallTree(last);
  AddBookmark(AddCategory(last, "Gone", "WebTrayGONEEDB"), "Old", "http://old/");
  ASSERT_EQ(SaveTree(last, pathName), 0);
  WriteWholeFile(pathName + kConduitLogFileName, "log\r\n");
  WriteWholeFile(pathName + "Other.txt", "1\r\n");
}

// The next snapshot: News changed, Empty as it was, Fresh new, Gone no longer listed.
void FillNextTree(BookmarkTree &tree) {
  FillSmallTree(tree);
  AddBookmark(*tree.categories[0], "AP", "http://ap/", SeenOnPC | SeenOnPalm, 3);
  AddBookmark(AddCategory(tree, "Fresh", "WebTrayFRESHDB"), "New", "http://new/");
}

// A save over the last snapshot rewrites only the category files whose bytes change and
// deletes the files it no longer lists; stopped or failed at any step, it leaves the whole last
// snapshot or the whole new one, and the next save leaves the folder as a save into an empty
// one does.
TEST(Snapshot, SaveOverTheLastKeepsUnchangedFilesAndIsWholeOrNoneAtEveryStep) {
  std::string whole;
  std::string last;
  std::vector<std::string> files;
  uint32_t steps = 0;
  {
    TempDir lastDir;
    LeaveLastSnapshot(lastDir.withSeparator());
    last = Dump(*LoadTree(lastDir.withSeparator()));
    TempDir dir;
    const std::string pathName = dir.withSeparator();
    BookmarkTree tree("Web Tray");
    FillNextTree(tree);
    ASSERT_EQ(SaveTree(tree, pathName), 0);
    whole = Dump(*LoadTree(pathName));
    files = FilesBelow(dir.path());
    files.push_back(kConduitLogFileName);
    std::sort(files.begin(), files.end());

    TempDir again;
    const std::string folder = again.withSeparator();
    LeaveLastSnapshot(folder);
    // A second name for each old file tells whether the save replaced it.
    fs::create_hard_link(folder + "WebTrayEMPTYDB.txt", again / "empty.link");
    fs::create_hard_link(folder + "WebTrayNEWSSDB.txt", again / "news.link");
    BookmarkTree next("Web Tray");
    FillNextTree(next);
    ResetFileFaults();
    ASSERT_EQ(SaveTree(next, folder), 0);
    steps = FileOperationCount();
    EXPECT_TRUE(fs::equivalent(again / "empty.link", folder + "WebTrayEMPTYDB.txt"));
    EXPECT_FALSE(fs::equivalent(again / "news.link", folder + "WebTrayNEWSSDB.txt"));
    fs::remove(again / "empty.link");
    fs::remove(again / "news.link");
    EXPECT_EQ(FilesBelow(again.path()), files);
    EXPECT_EQ(Dump(*LoadTree(folder)), whole);
  }
  ASSERT_GT(steps, 10);
  for (bool stop : {false, true}) {
    for (uint32_t k = 1; k <= steps; ++k) {
      SCOPED_TRACE((stop ? "stopped at step " : "failed at step ") + std::to_string(k));
      TempDir dir;
      const std::string pathName = dir.withSeparator();
      LeaveLastSnapshot(pathName);
      BookmarkTree tree("Web Tray");
      FillNextTree(tree);
      FailFrom(k, stop);
      int result = SaveTree(tree, pathName);
      ResetFileFaults();
      auto loaded = LoadSnapshot(pathName + kMainFileName, pathName.c_str());
      ASSERT_NE(loaded, nullptr);
      // A stopped save is a killed process: its result is never seen.
      if (!stop && result == 0) {
        EXPECT_EQ(Dump(*loaded), whole);
      } else {
        EXPECT_TRUE(Dump(*loaded) == whole || Dump(*loaded) == last) << Dump(*loaded);
      }
      BookmarkTree next("Web Tray");
      FillNextTree(next);
      ASSERT_EQ(SaveTree(next, pathName), 0);
      EXPECT_EQ(FilesBelow(dir.path()), files);
      EXPECT_EQ(Dump(*LoadTree(pathName)), whole);
    }
  }
}

// A snapshot with any of its files cut at any byte is no snapshot.
TEST(Snapshot, SnapshotWithACutFileIsNone) {
  TempDir dir;
  BookmarkTree tree("Web Tray");
  FillSmallTree(tree);
  ASSERT_EQ(SaveTree(tree, dir.withSeparator()), 0);
  const std::vector<std::string> files = FilesBelow(dir.path());
  ASSERT_EQ(files.size(), 3u);
  for (const std::string &file : files) {
    const std::string bytes = ReadWholeFile(dir / file);
    for (size_t length = 0; length < bytes.size(); ++length) {
      WriteWholeFile(dir / file, bytes.substr(0, length));
      EXPECT_EQ(LoadSnapshot(dir / kMainFileName, dir.withSeparator().c_str()), nullptr)
          << file << " cut to " << length << " bytes";
    }
    std::filesystem::remove(dir / file);
    EXPECT_EQ(LoadSnapshot(dir / kMainFileName, dir.withSeparator().c_str()), nullptr)
        << file << " missing";
    WriteWholeFile(dir / file, bytes);
  }
  EXPECT_NE(LoadSnapshot(dir / kMainFileName, dir.withSeparator().c_str()), nullptr);
}

namespace {
// The snapshot files of folder (every "*.txt" file), by name, with their bytes.
std::map<std::string, std::string> SnapshotFilesIn(const std::string &folder) {
  std::map<std::string, std::string> files;
  for (const auto &entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() == ".txt")
      files[entry.path().filename().string()] = ReadWholeFile(entry.path().string());
  }
  return files;
}

// The tree of the snapshot in pathName as a HotSync that finds every item on both sides leaves
// it for its save.
std::unique_ptr<BookmarkTree> LoadAsAHotSync(const std::string &pathName) {
  auto tree = LoadSnapshot(pathName + kMainFileName, pathName.c_str());
  EXPECT_NE(tree, nullptr);
  if (tree == nullptr)
    return std::make_unique<BookmarkTree>("none");
  for (auto &category : tree->categories) {
    category->status = SeenOnPC | SeenOnPalm;
    for (auto &bookmark : category->bookmarks)
      bookmark->status = SeenOnPC | SeenOnPalm;
  }
  return tree;
}

// A tree made anew with the texts, ids and flags of tree, none of it loaded: its save writes
// what a save of tree writes, found out afresh.
std::unique_ptr<BookmarkTree> CopyOf(const BookmarkTree &tree) {
  auto copy = std::make_unique<BookmarkTree>(tree.name());
  copy->listRecordId = tree.listRecordId;
  for (const auto &category : tree.categories) {
    Category &to = AddCategory(*copy, category->name(), category->dbName(), category->status);
    for (const auto &b : category->bookmarks)
      AddBookmark(to, b->name(), b->url(), b->status, b->recordId, b->text3(), b->text4(),
                  b->text5());
  }
  return copy;
}

// The snapshot that the cases below change: a category of several bookmarks, two with texts 3
// to 5, another of one, and an empty one.
void FillChangedTree(BookmarkTree &tree) {
  tree.listRecordId = 9;
  Category &news = AddCategory(tree, "News", "WebTrayNEWSSDB");
  AddBookmark(news, "AP", "http://ap/", SeenOnPC | SeenOnPalm, 3, "", "", "");
  AddBookmark(news, "BBC", "http://bbc/", SeenOnPC | SeenOnPalm, 1, "t3", "t4", "t5");
  AddBookmark(news, "CNN", "http://cnn/", SeenOnPC | SeenOnPalm, 2);
  AddBookmark(news, "dpa", "http://dpa/", SeenOnPC | SeenOnPalm, 0x80000000, "note", "", "x");
  AddBookmark(AddCategory(tree, "Sport", "WebTraySPORTDB"), "ESPN", "http://espn/");
  AddCategory(tree, "Empty", "WebTrayEMPTYDB");
}

// The snapshot of FillChangedTree, saved into pathName.
void LeaveChangedTree(const std::string &pathName) {
  BookmarkTree last("Web Tray");
  FillChangedTree(last);
  ASSERT_EQ(SaveTree(last, pathName), 0);
}

Bookmark &BookmarkNamed(BookmarkTree &tree, const char *name) {
  for (auto &category : tree.categories) {
    for (auto &bookmark : category->bookmarks) {
      if (TextsEqual(bookmark->name(), name))
        return *bookmark;
    }
  }
  throw std::logic_error(std::string("no bookmark ") + name);
}

} // namespace

// A save of a tree loaded from the snapshot keeps every file whose bytes stay as they are, and
// writes what a save of the same tree made anew writes: each kind of change of a bookmark, of
// a category or of the tree reaches the files it changes, and a HotSync that changes nothing
// writes none.
TEST(Snapshot, SaveOfALoadedTreeWritesEveryChangeAndKeepsTheRest) {
  using Change = std::function<void(BookmarkTree &)>;
  struct Case {
    const char *what;
    Change change;
    std::vector<std::string> changed; // the files whose bytes change, the main file first
    bool writesNothing = false;
  };
  const std::string news = "WebTrayNEWSSDB.txt";
  const std::string sport = "WebTraySPORTDB.txt";
  const Case cases[] = {
      {"nothing", [](BookmarkTree &) {}, {}, true},
      {"a bookmark's name",
       [](BookmarkTree &t) { BookmarkNamed(t, "CNN").setName("CNN Intl"); },
       {news}},
      {"a bookmark's name, which moves it",
       [](BookmarkTree &t) { BookmarkNamed(t, "AP").setName("Reuters"); },
       {news}},
      {"a bookmark's URL",
       [](BookmarkTree &t) { BookmarkNamed(t, "CNN").setUrl("http://c/"); },
       {news}},
      {"text 3", [](BookmarkTree &t) { BookmarkNamed(t, "BBC").setText3("t3'"); }, {news}},
      {"text 4", [](BookmarkTree &t) { BookmarkNamed(t, "BBC").setText4(""); }, {news}},
      {"text 5", [](BookmarkTree &t) { BookmarkNamed(t, "CNN").setText5("t5"); }, {news}},
      {"text 3 absent, written as the empty one it was",
       [](BookmarkTree &t) { BookmarkNamed(t, "AP").setText3(nullptr); },
       {}},
      {"a record id", [](BookmarkTree &t) { BookmarkNamed(t, "ESPN").recordId = 7; }, {sport}},
      {"a record id changed and changed back",
       [](BookmarkTree &t) {
         Bookmark &espn = BookmarkNamed(t, "ESPN");
         espn.recordId = 7;
         espn.recordId = 1;
       },
       {}},
      {"a bookmark added",
       [](BookmarkTree &t) { AddBookmark(*t.categories[1], "Kicker", "http://kicker/"); },
       {sport}},
      {"a bookmark added to the empty category",
       [](BookmarkTree &t) { AddBookmark(*t.categories[2], "First", "http://first/"); },
       {"WebTrayEMPTYDB.txt"}},
      {"a bookmark removed",
       [](BookmarkTree &t) {
         t.categories[0]->bookmarks.erase(t.categories[0]->bookmarks.begin() + 2);
       },
       {news}},
      {"a bookmark dropped",
       [](BookmarkTree &t) { BookmarkNamed(t, "dpa").status = MissingOnPC | SeenOnPalm; },
       {news}},
      {"a bookmark made anew as it was",
       [](BookmarkTree &t) {
         auto &bookmarks = t.categories[1]->bookmarks;
         bookmarks.clear();
         AddBookmark(*t.categories[1], "ESPN", "http://espn/");
       },
       {}},
      {"a bookmark moved to another category",
       [](BookmarkTree &t) {
         auto &from = t.categories[0]->bookmarks;
         t.categories[1]->bookmarks.push_back(std::move(from[0]));
         from.erase(from.begin());
       },
       {news, sport}},
      {"the bookmarks of a category in another order",
       [](BookmarkTree &t) {
         auto &bookmarks = t.categories[0]->bookmarks;
         std::swap(bookmarks[0], bookmarks[3]);
       },
       {}},
      {"a category's name",
       [](BookmarkTree &t) { t.categories[1]->setName("Sports"); },
       {kMainFileName}},
      {"a category's database",
       [](BookmarkTree &t) { t.categories[1]->setDbName("WebTraySPRTDB"); },
       {kMainFileName, sport, "WebTraySPRTDB.txt"}},
      {"a category excluded",
       [](BookmarkTree &t) { t.categories[1]->status = NotSynchronized | SeenOnPC; },
       {kMainFileName, sport}},
      {"a category gone from the handheld",
       [](BookmarkTree &t) { t.categories[0]->status = SeenOnPC | MissingOnPalm; },
       {kMainFileName, news}},
      {"a category added",
       [](BookmarkTree &t) {
         AddBookmark(AddCategory(t, "Fresh", "WebTrayFRESHDB"), "New", "http://new/");
       },
       {kMainFileName, "WebTrayFRESHDB.txt"}},
      {"the tree's list record", [](BookmarkTree &t) { t.listRecordId = 10; }, {kMainFileName}},
      {"the tree's name", [](BookmarkTree &t) { t.setName("Renamed"); }, {kMainFileName}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string pathName = dir.withSeparator();
    LeaveChangedTree(pathName);
    const std::map<std::string, std::string> before = SnapshotFilesIn(dir.path());
    // A second name for each file tells whether the save replaced it.
    TempDir links;
    for (const auto &[file, bytes] : before)
      fs::create_hard_link(dir / file, links / file);

    auto tree = LoadAsAHotSync(pathName);
    c.change(*tree);
    TempDir fresh;
    ASSERT_EQ(SaveTree(*CopyOf(*tree), fresh.withSeparator()), 0);
    ASSERT_EQ(SaveTree(*tree, pathName), 0);

    const std::map<std::string, std::string> after = SnapshotFilesIn(dir.path());
    EXPECT_EQ(after, SnapshotFilesIn(fresh.path()));
    std::vector<std::string> changed;
    for (const auto &[file, bytes] : before) {
      auto now = after.find(file);
      bool same = now != after.end() && now->second == bytes;
      if (!same)
        changed.push_back(file);
      // A file whose bytes stay is never written again, and one that is kept holds them.
      if (file != kMainFileName && now != after.end()) {
        EXPECT_EQ(fs::equivalent(links / file, dir / file), same) << file;
      }
    }
    for (const auto &[file, bytes] : after) {
      if (before.count(file) == 0)
        changed.push_back(file);
    }
    std::vector<std::string> expected = c.changed;
    std::sort(expected.begin(), expected.end());
    std::sort(changed.begin(), changed.end());
    EXPECT_EQ(changed, expected);
    // The main file stays only when every other file does, and always when nothing changed.
    const bool mainKept = fs::equivalent(links / kMainFileName, dir / kMainFileName);
    if (mainKept) {
      EXPECT_TRUE(changed.empty());
    }
    if (c.writesNothing) {
      EXPECT_TRUE(mainKept);
    }
  }
}

// Category files that an earlier build, a hand or damage left otherwise than a save writes
// them load as ever, and the next save writes them as it writes them, though nothing changed.
TEST(Snapshot, FilesNotAsASaveWritesThemAreWrittenAgain) {
  const std::string kMain = "R\r\n1\r\n1\r\nA\r\nd\r\n";
  const std::string kWritten = "2\r\n1\r\nGB\r\nGC\r\n\r\n\r\n\r\n2\r\nGC\r\nGD\r\n\r\n\r\n\r\n";
  struct Case {
    const char *what;
    std::string mainFile;
    std::string categoryFile;
    // Whether its bytes differ from a save's. Those of two bookmarks of one name may not, but
    // the save finds that out afresh: their order is the sort's.
    bool rewritten = true;
  };
  auto replaced = [&](std::string from, std::string to) {
    std::string bytes = kWritten;
    bytes.replace(bytes.find(from), from.size(), to);
    return bytes;
  };
  const Case cases[] = {
      {"line feeds alone", kMain, "2\n1\nGB\nGC\n\n\n\n2\nGC\nGD\n\n\n\n"},
      {"one line feed alone", kMain, replaced("GD\r\n", "GD\n")},
      {"main file with line feeds alone", "R\n1\n1\nA\nd\n", kWritten},
      {"a count with a sign", kMain, replaced("2\r\n1\r\n", "+2\r\n1\r\n")},
      {"a record id with a leading zero", kMain, replaced("\r\n2\r\nGC", "\r\n02\r\nGC")},
      {"a record id with blanks", kMain, replaced("\r\n2\r\nGC", "\r\n 2\r\nGC")},
      {"a record id past 32 bits", kMain, replaced("\r\n2\r\nGC", "\r\n4294967298\r\nGC")},
      {"an odd last letter", kMain, replaced("GD\r\n", "GDG\r\n")},
      {"a pair that stands for no letter", kMain, replaced("GD\r\n", "GDZZ\r\n")},
      {"a pair of two A", kMain, replaced("GD\r\n", "GDAAGE\r\n")},
      {"lines after the last bookmark", kMain, kWritten + "\r\n"},
      {"bookmarks out of order", kMain,
       "2\r\n2\r\nGC\r\nGD\r\n\r\n\r\n\r\n1\r\nGB\r\nGC\r\n\r\n\r\n\r\n"},
      {"two bookmarks of one name", kMain,
       "2\r\n1\r\nGB\r\nGC\r\n\r\n\r\n\r\n2\r\nGB\r\nGD\r\n\r\n\r\n\r\n", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string pathName = dir.withSeparator();
    WriteWholeFile(dir / kMainFileName, c.mainFile);
    WriteWholeFile(dir / "d.txt", c.categoryFile);
    auto tree = LoadAsAHotSync(pathName);
    TempDir fresh;
    ASSERT_EQ(SaveTree(*CopyOf(*tree), fresh.withSeparator()), 0);
    ASSERT_EQ(SaveTree(*tree, pathName), 0);
    EXPECT_EQ(SnapshotFilesIn(dir.path()), SnapshotFilesIn(fresh.path()));
    EXPECT_EQ(ReadWholeFile(dir / "d.txt") + ReadWholeFile(dir / kMainFileName) !=
                  c.categoryFile + c.mainFile,
              c.rewritten);
  }
  // As a save writes them, they stay.
  TempDir dir;
  WriteWholeFile(dir / kMainFileName, kMain);
  WriteWholeFile(dir / "d.txt", kWritten);
  auto tree = LoadAsAHotSync(dir.withSeparator());
  ASSERT_EQ(SaveTree(*tree, dir.withSeparator()), 0);
  EXPECT_EQ(ReadWholeFile(dir / "d.txt"), kWritten);
  EXPECT_EQ(ReadWholeFile(dir / kMainFileName), kMain);
}

// What the load read holds of the files only until the first save writes over them: a second
// save of the same tree finds out afresh what each file holds.
TEST(Snapshot, ASecondSaveWritesWhatChangedSinceTheFirst) {
  TempDir dir;
  const std::string pathName = dir.withSeparator();
  LeaveChangedTree(pathName);
  const std::map<std::string, std::string> saved = SnapshotFilesIn(dir.path());
  auto tree = LoadAsAHotSync(pathName);
  Bookmark &dpa = BookmarkNamed(*tree, "dpa");
  dpa.status = MissingOnPC | SeenOnPalm;
  tree->categories[1]->status = NotSynchronized | SeenOnPC;
  ASSERT_EQ(SaveTree(*tree, pathName), 0);
  EXPECT_NE(SnapshotFilesIn(dir.path()), saved);
  // Back as they were: so are the files.
  dpa.status = SeenOnPC | SeenOnPalm;
  tree->categories[1]->status = SeenOnPC | SeenOnPalm;
  ASSERT_EQ(SaveTree(*tree, pathName), 0);
  EXPECT_EQ(SnapshotFilesIn(dir.path()), saved);
  // A save elsewhere writes every file there.
  auto again = LoadAsAHotSync(pathName);
  TempDir other;
  ASSERT_EQ(again->save(other / kMainFileName, other.withSeparator().c_str()), 0);
  EXPECT_EQ(SnapshotFilesIn(other.path()), saved);
}

// Windows takes names that differ only in letter case for one file: of two categories whose
// files would be one there, the one written second is left out of the snapshot on every build,
// and the first keeps its own bookmarks.
TEST(CategoryFiles, NamesThatDifferOnlyInCaseShareNoFile) {
  struct Pair {
    const char *first;
    const char *second;
    bool oneFileOnWindows;
  };
  const Pair pairs[] = {
      {"news", "NEWS", true},
      {"WebTrayABCDEDB", "WEBTRAYABCDEDB", true},
      {"a*b", "A*b", true},
      {"con", "CON", false}, // escaped apart
  };
  for (const Pair &pair : pairs) {
    SCOPED_TRACE(std::string(pair.first) + " and " + pair.second);
    TempDir dir;
    const std::string pathName = dir.withSeparator();
    const std::string mainFilePath = pathName + kMainFileName;
    std::string first = CategoryFilePath(pathName.c_str(), pair.first, mainFilePath);
    std::string second = CategoryFilePath(pathName.c_str(), pair.second, mainFilePath);
    EXPECT_EQ(CompareIgnoringAsciiCase(first.c_str(), second.c_str()) == 0, pair.oneFileOnWindows);

    BookmarkTree tree("R");
    AddBookmark(AddCategory(tree, "A", pair.first), "a", "u");
    AddBookmark(AddCategory(tree, "B", pair.second), "b", "u");
    ASSERT_EQ(SaveTree(tree, pathName), 0);
    auto loaded = LoadSnapshot(mainFilePath, pathName.c_str());
    ASSERT_NE(loaded, nullptr);
    std::string categories;
    for (const auto &category : loaded->categories)
      categories += std::string(category->dbName()) + ":" + Names(*category) + " ";
    EXPECT_EQ(categories, std::string(pair.first) + ":a, " +
                              (pair.oneFileOnWindows ? "" : std::string(pair.second) + ":b, "));
  }
}

// A file holds a text exactly when it has the text's bytes with each "\n" as CR LF: what
// writing the text leaves.
TEST(TextFile, FileHoldsOnlyTheBytesWritingWouldLeave) {
  struct Case {
    const char *text;
    std::optional<std::string> file; // nullopt: no file
    bool holds;
  };
  const Case cases[] = {
      {"2\nGBGC\n", "2\r\nGBGC\r\n", true},
      {"", "", true},
      {"no end", "no end", true},
      {"2\nGBGC\n", "2\nGBGC\n", false},      // LF only
      {"2\nGBGC\n", "2\r\nGBGC\r\nX", false}, // longer
      {"2\nGBGC\n", "2\r\nGBGC\r", false},    // cut short
      {"2\nGBGC\n", "2\r\nGBGD\r\n", false},  // one byte other
      {"2\nGBGC\n", "2\r\rGBGC\r\n", false},  // same size, no LF
      {"2\nGBGC\n", std::nullopt, false},
      {"", std::nullopt, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.file.value_or("(none)"));
    TempDir dir;
    const std::string path = dir / "WebTrayNEWSSDB.txt";
    if (c.file)
      WriteWholeFile(path, *c.file);
    EXPECT_EQ(FileHolds(path.c_str(), c.text), c.holds);
  }

  // A file larger than one read: a line of eight letters and then lines of nine put the CR of
  // one line end last in the first 64 KB and its LF first in the next.
  std::string text = "ABCDEFGH\n";
  std::string file = "ABCDEFGH\r\n";
  for (int i = 0; i < 8000; ++i) {
    text += "ABCDEFGHI\n";
    file += "ABCDEFGHI\r\n";
  }
  TempDir dir;
  const std::string path = dir / "WebTrayLARGEDB.txt";
  ASSERT_EQ(file.substr(65535, 2), "\r\n");
  WriteWholeFile(path, file);
  EXPECT_TRUE(FileHolds(path.c_str(), text));
  for (size_t at : {size_t{65535}, size_t{65536}, file.size() - 1}) {
    std::string other = file;
    other[at] = 'X';
    WriteWholeFile(path, other);
    EXPECT_FALSE(FileHolds(path.c_str(), text)) << "byte " << at;
  }
}

// A file read a block at a time gives its lines whole wherever the blocks end: within a line,
// between the CR and the LF of its end, or in a line longer than a block; and says whether it
// was cut short and whether a line ended in a line feed alone.
TEST(TextFile, ReadsLinesAcrossBlocks) {
  constexpr size_t kBlock = 64 * 1024;
  struct Case {
    const char *what;
    std::vector<std::string> lines; // each written with "\r\n" but the last with lastEnd
    std::string lastEnd = "\r\n";
    bool cut = false;
    bool bareLineFeed = false;
  };
  const std::string longLine(3 * kBlock + 5, 'L');
  std::vector<std::string> straddling = {std::string(kBlock - 1, 'a'), "b"}; // CR LF on the edge
  std::vector<std::string> many;
  for (int i = 0; i < 20000; ++i)
    many.push_back(std::to_string(i));
  const Case cases[] = {
      {"empty", {}, ""},
      {"one line", {"one"}},
      {"no end", {"one", "two"}, "", true},
      {"line feeds alone", {"one", "two"}, "\n", false, true},
      {"a line longer than a block", {"x", longLine, "y"}},
      {"a line longer than a block, without its end", {"x", longLine}, "", true},
      {"a line end on the edge of a block", straddling},
      {"many blocks of short lines", many},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes;
    for (size_t i = 0; i < c.lines.size(); ++i)
      bytes += c.lines[i] + (i + 1 < c.lines.size() ? std::string("\r\n") : c.lastEnd);
    TempDir dir;
    WriteWholeFile(dir / "lines.txt", bytes);
    TextFile file;
    ASSERT_TRUE(file.open((dir / "lines.txt").c_str(), TextFile::Mode::Read));
    std::vector<std::string> lines;
    for (std::string_view line; !file.atEnd() && file.readLine(line);)
      lines.emplace_back(line);
    EXPECT_TRUE(lines == c.lines) << lines.size() << " lines";
    EXPECT_EQ(file.cut(), c.cut);
    EXPECT_EQ(file.bareLineFeed(), c.bareLineFeed);
    EXPECT_FALSE(file.readFailed());
    std::string_view past;
    EXPECT_FALSE(file.readLine(past));
    EXPECT_TRUE(file.cut()); // a read past the end
  }
  TextFile missing;
  EXPECT_FALSE(missing.open((TempDir() / "missing.txt").c_str(), TextFile::Mode::Read));
}

// The log is open for writing with no sharing: another opener, in this process or another,
// is refused and leaves the file as it is, until the log is closed.
TEST(TextFile, OpenLogRefusesEveryOtherOpenerUntilClosed) {
  TempDir dir;
  const std::string path = dir / kConduitLogFileName;
  TextFile first;
  ASSERT_TRUE(first.open(path.c_str(), TextFile::Mode::WriteExclusive));
  ASSERT_TRUE(first.write("first run\n"));
  TextFile second;
  EXPECT_FALSE(second.open(path.c_str(), TextFile::Mode::WriteExclusive));
  EXPECT_FALSE(second.isOpen());
#if !defined(_WIN32)
  pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    TextFile other;
    _exit(other.open(path.c_str(), TextFile::Mode::WriteExclusive) ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other process opened it";
#endif
  EXPECT_TRUE(first.write("still open\n"));
  first.close();
  EXPECT_EQ(ReadWholeFile(path), "first run\r\nstill open\r\n");

  ASSERT_TRUE(second.open(path.c_str(), TextFile::Mode::WriteExclusive));
  ASSERT_TRUE(second.write("second run\n"));
  second.close();
  EXPECT_EQ(ReadWholeFile(path), "second run\r\n");
}

TEST(DeleteSnapshotFiles, KeepsTheOpenLogAndEverythingElse) {
  TempDir root;
  std::string pathName = MakeConduitFolder(root);
  for (const char *file :
       {"WebTray.txt", "WebTrayAAAAADB.txt", "notes.TXT", "%2Fevil.txt", "keep.dat", "txt"})
    WriteWholeFile(pathName + file, "x");
  fs::create_directory(pathName + "folder.txt");
  WriteWholeFile(root / "outside.txt", "x");
  TextFile log;
  ASSERT_TRUE(log.open((pathName + kConduitLogFileName).c_str(), TextFile::Mode::WriteExclusive));
  ASSERT_TRUE(log.write("open\n"));

  DeleteSnapshotFiles(pathName.c_str());

  EXPECT_EQ(FilesBelow(root.path()),
            (std::vector<std::string>{"conduit", "conduit/folder.txt", "conduit/keep.dat",
                                      "conduit/log.txt", "conduit/txt", "outside.txt"}));
  EXPECT_TRUE(log.write("still open\n"));
  log.close();
  EXPECT_EQ(ReadWholeFile(pathName + kConduitLogFileName), "open\r\nstill open\r\n");
}
