// File and folder operations with their Win32 meaning.
#include "platform/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/fold_case.h"
#include "platform/path.h"
#include "tests/support/file_util.h"
#include "tests/support/temp_dir.h"

namespace {

// The title is the name without its last ".url", matched in any letter case and taken off once:
// "x.url.url" gives "x.url". Other dots stay, and "%3a" is not decoded.
TEST(FileTitle, IsTheShellsFormOfAShortcutName) {
  struct Case {
    const char *name;
    const char *title;
  };
  const Case cases[] = {
      {"BBC Home.url", "BBC Home"}, {"News.URL", "News"},   {"a.b.url", "a.b"},
      {"a%3ab.url", "a%3ab"},       {"x.url.url", "x.url"}, {"unfiled.url", "unfiled"},
  };
  TempDir dir;
  for (const Case &c : cases) {
    std::string path = dir / c.name;
    WriteWholeFile(path, "[InternetShortcut]\r\nURL=http://a/\r\n");
    EXPECT_EQ(FileTitle(path.c_str()), c.title) << c.name;
  }
}

TEST(Directories, MakeAndRemoveOnlyWhenAllowed) {
  TempDir dir;
  std::string folder = dir / "News";
  EXPECT_TRUE(MakeDirectory(folder.c_str()));
  EXPECT_FALSE(MakeDirectory(folder.c_str())) << "an existing folder is not made again";
  // The parent "a" does not exist, so the call fails: MakeDirectory makes the last folder of a
  // path and not those above it.
  EXPECT_FALSE(MakeDirectory(((dir / "a") + kPathSeparator + "b").c_str()));

  std::string inside = folder + kPathSeparator + "desktop.ini";
  WriteWholeFile(inside, "[Web Tray]\r\nSynchronize=0\r\n");
  EXPECT_FALSE(RemoveEmptyDirectory(folder.c_str()));
  // The refusal must also leave the contents alone; a removal that emptied the folder first would
  // lose this file.
  EXPECT_TRUE(FileExists(inside));
  EXPECT_TRUE(DeleteFilePath(inside.c_str()));
  EXPECT_TRUE(RemoveEmptyDirectory(folder.c_str()));
  EXPECT_FALSE(PathExists(folder.c_str()));
  EXPECT_FALSE(RemoveEmptyDirectory(folder.c_str()));
}

TEST(RenamePath, NeverReplacesATarget) {
  TempDir dir;
  std::string news = dir / "News", sport = dir / "Sport", other = dir / "Other";
  ASSERT_TRUE(MakeDirectory(news.c_str()));
  WriteWholeFile(news + kPathSeparator + "a.url", "a");
  EXPECT_EQ(RenamePath(news.c_str(), sport.c_str()), 0);
  EXPECT_FALSE(PathExists(news.c_str()));
  EXPECT_EQ(ReadWholeFile(sport + kPathSeparator + "a.url"), "a");

  ASSERT_TRUE(MakeDirectory(other.c_str()));
  // POSIX rename() puts a folder in the place of an empty one without an error, so a bare call to
  // it would return 0 here.
  EXPECT_EQ(RenamePath(sport.c_str(), other.c_str()), -1) << "onto an empty folder";
  EXPECT_TRUE(PathExists((sport + kPathSeparator + "a.url").c_str()));

  WriteWholeFile(dir / "x.url", "x");
  WriteWholeFile(dir / "y.url", "y");
  // For files, too, POSIX rename() replaces the target silently. Both files are read back to show
  // that neither was moved or overwritten.
  EXPECT_EQ(RenamePath((dir / "x.url").c_str(), (dir / "y.url").c_str()), -1);
  EXPECT_EQ(ReadWholeFile(dir / "x.url"), "x");
  EXPECT_EQ(ReadWholeFile(dir / "y.url"), "y");
  EXPECT_EQ(RenamePath((dir / "none").c_str(), (dir / "z").c_str()), -1);
}

TEST(DeleteFilePath, RefusesWhatWindowsRefuses) {
  TempDir dir;
  std::string file = dir / "a.url", locked = dir / "b.url", folder = dir / "F";
  WriteWholeFile(file, "a");
  WriteWholeFile(locked, "b");
  ASSERT_TRUE(MakeDirectory(folder.c_str()));

  EXPECT_TRUE(DeleteFilePath(file.c_str()));
  EXPECT_FALSE(FileExists(file));
  EXPECT_FALSE(DeleteFilePath(file.c_str())) << "a missing file";
  // The folder is empty, which is the case that C's remove() accepts on POSIX systems.
  EXPECT_FALSE(DeleteFilePath(folder.c_str())) << "a folder";
  EXPECT_TRUE(PathExists(folder.c_str()));

  // On POSIX the right to delete a file comes from its folder, not from the file's own mode, so
  // this refusal does not follow from the system call alone. Clearing the mark below lets the same
  // delete succeed, which shows that the mark was the cause.
  ASSERT_TRUE(SetReadOnly(locked.c_str(), true));
  EXPECT_TRUE(IsReadOnly(locked.c_str()));
  EXPECT_FALSE(DeleteFilePath(locked.c_str())) << "a read-only file";
  EXPECT_EQ(ReadWholeFile(locked), "b");
  ASSERT_TRUE(SetReadOnly(locked.c_str(), false));
  EXPECT_FALSE(IsReadOnly(locked.c_str()));
  EXPECT_TRUE(DeleteFilePath(locked.c_str()));
}

TEST(FileAttributes, AnswerForMissingPaths) {
  TempDir dir;
  std::string missing = dir / "none";
  EXPECT_FALSE(PathExists(missing.c_str()));
  EXPECT_FALSE(IsReadOnly(missing.c_str()));
  EXPECT_FALSE(SetReadOnly(missing.c_str(), true));
  EXPECT_TRUE(PathExists(dir.path().c_str()));
}

// Windows paths may differ in letter case and separator; the folder is the same.
std::string Folded(std::string path) {
  std::replace(path.begin(), path.end(), '/', '\\');
  return LowerCased(path);
}

TEST(WorkingDirectory, ChangesAndComesBack) {
  char before[1024];
  ASSERT_TRUE(GetWorkingDirectory(before, sizeof before));
  TempDir dir;
  // The working directory belongs to the whole process, so a change left in place would reach the
  // tests run after this one. The checks from here to the change back are EXPECTs, because a
  // failed ASSERT would return before it.
  ASSERT_TRUE(ChangeWorkingDirectory(dir.path().c_str()));
  char inside[1024];
  EXPECT_TRUE(GetWorkingDirectory(inside, sizeof inside));
  EXPECT_EQ(Folded(inside), Folded(dir.path()));
  // Two bytes hold one character and the terminating null, too few for this path; the call must
  // report failure, not success with a cut path.
  char tiny[2];
  EXPECT_FALSE(GetWorkingDirectory(tiny, sizeof tiny));
  EXPECT_FALSE(ChangeWorkingDirectory((dir / "none").c_str()));
  ASSERT_TRUE(ChangeWorkingDirectory(before));
}

TEST(FileHoldsExactly, TellsTheBytesFromMoreFewerOrOthers) {
  const std::string bytes = "[InternetShortcut]\r\nURL=http://a/\r\n";
  struct Row {
    const char *what;
    std::string held;
    bool holds;
  };
  // The bytes number 35 and the rows hold 35, 36, 48, 34, 35 and 0. "another byte" has the right
  // length, so comparing sizes is not enough, and "one byte more" begins with all the right bytes,
  // so comparing the first 35 is not enough either.
  const Row rows[] = {
      {"the bytes", bytes, true},
      {"one byte more", bytes + "x", false},
      {"a line more", bytes + "IconIndex=1\r\n", false},
      {"one byte fewer", bytes.substr(0, bytes.size() - 1), false},
      {"another byte", "[InternetShortcut]\r\nURL=http://b/\r\n", false},
      {"nothing", "", false},
  };
  TempDir dir;
  for (const Row &row : rows) {
    SCOPED_TRACE(row.what);
    std::string path = dir / "a.url";
    WriteWholeFile(path, row.held);
    EXPECT_EQ(FileHoldsExactly(path.c_str(), bytes), row.holds);
  }
  EXPECT_FALSE(FileHoldsExactly((dir / "missing.url").c_str(), bytes));
  // On POSIX a folder can be opened for reading and it is the read that fails, so a successful
  // open does not prove there are bytes to compare.
  EXPECT_FALSE(FileHoldsExactly(dir.path().c_str(), bytes)) << "a folder";
}

} // namespace
