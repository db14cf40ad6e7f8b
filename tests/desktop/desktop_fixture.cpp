// The desktop operations' test folder.
#include "tests/desktop/desktop_fixture.h"

#include <filesystem>

#include "conduit/base/conduit_log.h"
#include "platform/path.h"
#include "tests/support/file_util.h"

// Points the global FavoritesPath and ConduitLog into the test's temporary folder, so that the
// operations under test act there. Literals go through favorites_, which lacks the trailing
// separator that FavoritesPath carries.
void DesktopTest::SetUp() {
  favorites_ = dir_ / "Favorites";
  std::filesystem::create_directory(favorites_);
  FavoritesPath = favorites_ + kPathSeparator;
  std::filesystem::create_directory(dir_ / "conduit");
  // A failure here ends SetUp and skips the test body; TearDown still runs.
  ASSERT_TRUE(ConduitLog.open((dir_ / "conduit" + kPathSeparator).c_str()));
}

void DesktopTest::TearDown() {
  // The second close in a test that has called LogText.
  ConduitLog.close();
}

void DesktopTest::WriteFavoritesFolder(const FolderLiteral &literal) const {
  WriteFavorites(favorites_, literal);
}

FolderLiteral DesktopTest::ReadFavoritesFolder() const {
  return ReadFavorites(favorites_);
}

std::string DesktopTest::FavoritesFile(const std::string &relative) const {
  std::string path = relative;
  for (char &c : path) {
    // Where the separator is a backslash, "News/locked.url" becomes "News\locked.url".
    if (c == '/')
      c = kPathSeparator;
  }
  // Joined without a separator, since SetUp ends FavoritesPath with one.
  return FavoritesPath + path;
}

std::string DesktopTest::LogText() {
  ConduitLog.close();
  return ReadWholeFile(dir_ / "conduit" + kPathSeparator + "log.txt");
}
