// Names through the POSIX layer: ANSI (Windows-1252) names written to disk in UTF-8 and read
// back with the earlier name that builds before read them under, names of an earlier build in
// Windows-1252 bytes still found, a name that the code page
// cannot spell listed in its "?" form and never opened, one file of a name spelt both ways.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/ansi_path.h"
#include "platform/directory.h"
#include "platform/durable_file.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct NameRow {
  const char *what;
  const char *ansi;   // the name the layer gives and takes
  const char *onDisk; // the name's bytes on disk
  bool written;       // a name the layer writes so, not only one it reads
  bool opens;         // whether a file of the name opens under its ANSI name
};

const NameRow kNames[] = {
    {"ASCII", "Plain name", "Plain name", true, true},
    {"Latin-1 letters", "Caf\xE9 M\xFCller \xD1", "Caf\xC3\xA9 M\xC3\xBCller \xC3\x91", true, true},
    {"the euro sign, 0x80 in Windows-1252", "5 \x80", "5 \xE2\x82\xAC", true, true},
    {"a byte that Windows-1252 leaves undefined", "a\x81", "a\xC2\x81", true, true},
    {"an earlier build's name in Windows-1252 bytes", "Caf\xE9", "Caf\xE9", false, true},
    {"a character outside Windows-1252", "a?b",
     "a\xE2\x86\x92"
     "b",
     false, false},
    {"CJK", "??", "\xE6\x9D\xB1\xE4\xBA\xAC", false, false},
};

// The names in folder on disk, as bytes.
std::set<std::string> NamesOnDisk(const std::string &folder) {
  std::set<std::string> names;
  for (const fs::directory_entry &entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().native());
  return names;
}

// The names that the layer lists in folder, "." and ".." left out, in its order.
std::vector<std::string> Listed(const std::string &folder) {
  std::vector<std::string> names;
  for (const DirectoryEntry &entry : FindFiles(folder + "/*"))
    if (entry.name != "." && entry.name != "..")
      names.push_back(entry.name);
  return names;
}

// Writes bytes to the file at the ANSI path through the layer.
void WriteThroughLayer(const std::string &path, const std::string &bytes) {
  WritableFile file;
  ASSERT_TRUE(file.open(path.c_str(), WritableFile::Open::Truncate) && file.write(bytes) &&
              file.close())
      << path;
}

TEST(NativeNames, ADiskNameReadsAsItsAnsiName) {
  for (const NameRow &row : kNames) {
    SCOPED_TRACE(row.what);
    TempDir dir;
    {
      // Made by name bytes, as another program or an earlier build made it.
      fs::path path = fs::path(dir.path()) / fs::path(row.onDisk);
      std::FILE *file = std::fopen(path.c_str(), "wb");
      ASSERT_NE(file, nullptr);
      std::fputs("held", file);
      std::fclose(file);
    }
    EXPECT_EQ(Listed(dir.path()), std::vector<std::string>{row.ansi});
    // A UTF-8 name keeps, as its earlier name, the bytes that earlier builds took it for.
    const std::string earlier = std::string(row.ansi) == row.onDisk ? "" : row.onDisk;
    EXPECT_EQ(FindFiles(dir.path() + "/*.*")[2].earlierName, earlier);
    const std::string path = dir.path() + "/" + row.ansi;
    EXPECT_EQ(CanOpenFileForReading(path.c_str()), row.opens);
    EXPECT_EQ(FileHoldsExactly(path.c_str(), "held"), row.opens);
    EXPECT_EQ(AnsiFromPath(fs::path(dir.path()) / row.onDisk), path);
    // Read, never renamed: whatever the layer can and cannot open stays as it was.
    EXPECT_EQ(NamesOnDisk(dir.path()), std::set<std::string>{row.onDisk});
  }
}

TEST(NativeNames, AnAnsiNameIsWrittenInUtf8) {
  for (const NameRow &row : kNames) {
    if (!row.written)
      continue;
    SCOPED_TRACE(row.what);
    TempDir dir;
    const std::string file = dir.path() + "/" + row.ansi;
    WriteThroughLayer(file, "held");
    ASSERT_TRUE(MakeDirectory((file + " folder").c_str()));
    WriteThroughLayer(file + " folder/" + row.ansi, "inner");
    const std::string onDisk = row.onDisk;
    EXPECT_EQ(NamesOnDisk(dir.path()), (std::set<std::string>{onDisk, onDisk + " folder"}));
    EXPECT_EQ(NamesOnDisk(dir.path() + "/" + onDisk + " folder"), std::set<std::string>{onDisk});
    EXPECT_TRUE(FileHoldsExactly((file + " folder/" + row.ansi).c_str(), "inner"));
    EXPECT_EQ(PathFromAnsi(file).native(), dir.path() + "/" + onDisk);
    EXPECT_EQ(AnsiFromPath(PathFromAnsi(file)), file);
  }
}

// A folder that holds a name both ways: the UTF-8 file owns the ANSI name, the Windows-1252 one
// is listed in its "?" form, which opens nothing, and neither is renamed.
TEST(NativeNames, OfTwoFilesOfOneAnsiNameTheUtf8OneOwnsIt) {
  TempDir dir;
  const fs::path folder = dir.path();
  std::FILE *file = std::fopen((folder / "Caf\xC3\xA9").c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fputs("utf-8", file);
  std::fclose(file);
  file = std::fopen((folder / "Caf\xE9").c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fputs("legacy", file);
  std::fclose(file);

  EXPECT_EQ(Listed(dir.path()), (std::vector<std::string>{"Caf?", "Caf\xE9"}));
  EXPECT_TRUE(FileHoldsExactly((dir.path() + "/Caf\xE9").c_str(), "utf-8"));
  EXPECT_FALSE(CanOpenFileForReading((dir.path() + "/Caf?").c_str()));
  EXPECT_EQ(AnsiFromPath(folder / "Caf\xE9"), dir.path() + "/Caf?");
  EXPECT_EQ(NamesOnDisk(dir.path()), (std::set<std::string>{"Caf\xC3\xA9", "Caf\xE9"}));
}

// A file still under an earlier build's name takes its UTF-8 name when it is replaced whole; a
// folder of such a name keeps it, and what is written into it goes there, not to a second one.
TEST(NativeNames, AnEarlierBuildsNameGivesWayToUtf8WhenTheFileIsReplaced) {
  TempDir dir;
  const fs::path folder = dir.path();
  fs::create_directory(folder / "Actualit\xE9s");
  std::FILE *file = std::fopen((folder / "Actualit\xE9s" / "Caf\xE9.url").c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fputs("old", file);
  std::fclose(file);

  const std::string shortcut = dir.path() + "/Actualit\xE9s/Caf\xE9.url";
  ASSERT_TRUE(ReplaceFile(shortcut, "new", ".new", false));
  WriteThroughLayer(dir.path() + "/Actualit\xE9s/Other.url", "other");
  EXPECT_EQ(NamesOnDisk(dir.path()), std::set<std::string>{"Actualit\xE9s"});
  EXPECT_EQ(NamesOnDisk(dir.path() + "/Actualit\xE9s"),
            (std::set<std::string>{"Caf\xC3\xA9.url", "Other.url"}));
  EXPECT_TRUE(FileHoldsExactly(shortcut.c_str(), "new"));

  // A rename gives the folder its UTF-8 name.
  ASSERT_EQ(RenamePath((dir.path() + "/Actualit\xE9s").c_str(),
                       (dir.path() + "/Nouvelles \xE9t\xE9").c_str()),
            0);
  EXPECT_EQ(NamesOnDisk(dir.path()), std::set<std::string>{"Nouvelles \xC3\xA9t\xC3\xA9"});
}

// The environment holds UTF-8; the layer gives and takes its values in the ANSI code page, and
// a value in Windows-1252 bytes reads as it stands.
TEST(NativeNames, EnvironmentValuesAreConvertedAsNames) {
  constexpr const char *kVariable = "WEBTRAY_TEST_NATIVE_NAME";
  ASSERT_TRUE(SetEnvironmentValue(kVariable, "/home/Jos\xE9 \x80"));
  EXPECT_STREQ(getenv(kVariable), "/home/Jos\xC3\xA9 \xE2\x82\xAC");
  EXPECT_EQ(EnvironmentValue(kVariable), "/home/Jos\xE9 \x80");
  setenv(kVariable, "/home/Jos\xE9", 1);
  EXPECT_EQ(EnvironmentValue(kVariable), "/home/Jos\xE9");
  unsetenv(kVariable);
}

} // namespace
