// The snapshot files: letter-hex texts, which items are written and in what order, the
// forgiving loader, category file names that stay in the conduit folder, the deletion of the
// snapshot files, and the exact bytes of a saved tree.
#include "conduit/state/snapshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "conduit/state/bookmark_tree.h"
#include "conduit/state/text_file.h"
#include "platform/path.h"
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
  TextFile mainFile;
  if (!mainFile.open((pathName + kMainFileName).c_str(), TextFile::Mode::Write))
    return -2;
  return tree.save(mainFile, pathName.c_str());
}

std::unique_ptr<BookmarkTree> LoadTree(const std::string &pathName) {
  TextFile mainFile;
  EXPECT_TRUE(mainFile.open((pathName + kMainFileName).c_str(), TextFile::Mode::Read));
  return std::make_unique<BookmarkTree>(mainFile, pathName.c_str());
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

TEST(Snapshot, ForgivingLoaderReadsDamagedFiles) {
  struct Case {
    const char *label;
    std::string mainFile;
    std::map<std::string, std::string> categoryFiles;
    std::string name;
    uint32_t listRecordId;
    std::vector<std::string> categories; // "name/dbName:bookmark names"
  };
  const std::vector<Case> cases = {
      {"no categories", "Root\r\n42\r\n0\r\n", {}, "Root", 42, {}},
      {"empty file", "", {}, "", 0, {}},
      {"LF line ends and blanks before numbers",
       "R\n \t-2147483647xyz\n+1\nA\nd\n",
       {{"d.txt", "1\n  9\nGB\n"}},
       "R",
       0x80000001,
       {"A/d:a"}},
      {"numbers that are not", "R\r\nabc\r\n-3\r\nA\r\nd\r\n", {}, "R", 0, {}},
      {"count larger than the file",
       "R\r\n1\r\n2000000000\r\nA\r\nd\r\nB\r\n",
       {{"d.txt", "999999\r\n5\r\nGB\r\n"}},
       "R",
       1,
       {"A/d:a", "B/:"}},
      {"category file missing", "R\r\n1\r\n1\r\nA\r\nnone\r\n", {}, "R", 1, {"A/none:"}},
      {"bookmark lines missing",
       "R\r\n1\r\n1\r\nA\r\nd\r\n",
       {{"d.txt", "2\r\n5\r\n"}},
       "R",
       1,
       {"A/d:"}},
  };
  for (const Case &c : cases) {
    TempDir dir;
    WriteWholeFile(dir / kMainFileName, c.mainFile);
    for (const auto &[file, bytes] : c.categoryFiles)
      WriteWholeFile(dir / file, bytes);
    auto tree = LoadTree(dir.withSeparator());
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
  auto tree = LoadTree(dir.withSeparator());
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

TEST(Snapshot, SaveFailuresReturnMinusOne) {
  TempDir dir;
  BookmarkTree tree("R");
  AddCategory(tree, "A", "d");
  // A category file that cannot be created.
  TextFile mainFile;
  ASSERT_TRUE(mainFile.open((dir / kMainFileName).c_str(), TextFile::Mode::Write));
  EXPECT_EQ(tree.save(mainFile, (dir / "no such folder/").c_str()), -1);
  // A main file that cannot be written.
  TextFile closed;
  EXPECT_EQ(tree.save(closed, dir.withSeparator().c_str()), -1);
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
      {"100%", "100%.txt"},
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
