// The Favorites folder lookup.
#include "platform/shell_folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/files.h"
#include "platform/path.h"
#include "tests/support/scoped_variable.h"
#include "tests/support/temp_dir.h"

namespace {

#if defined(_WIN32)

TEST(FavoritesFolder, IsAnExistingFolderWithoutTrailingSeparator) {
  char buffer[kMaxPath];
  ASSERT_TRUE(GetFavoritesFolder(buffer));
  std::string folder = buffer;
  // The test has to stop here on an empty path, since back() on an empty string is undefined.
  ASSERT_FALSE(folder.empty());
  EXPECT_NE(folder.back(), '\\');
  EXPECT_TRUE(PathExists(buffer));
}

#else

TEST(FavoritesFolder, NamedByTheHostElseInHome) {
  TempDir named, home;
  ASSERT_TRUE(MakeDirectory((home / "Favorites").c_str()));
  std::string longName = "/" + std::string(kMaxPath, 'x');
  struct Case {
    const char *what;
    std::optional<std::string> variable, home;
    std::optional<std::string> expected; // nothing: the lookup fails
  };
  const Case cases[] = {
      {.what = "named folder",
       .variable = named.path(),
       .home = home.path(),
       .expected = named.path()},
      {.what = "named with a trailing slash",
       .variable = named.path() + "/",
       .home = std::nullopt,
       .expected = named.path()},
      {.what = "empty name falls back to home",
       .variable = "",
       .home = home.path(),
       .expected = home / "Favorites"},
      {.what = "home",
       .variable = std::nullopt,
       .home = home.path(),
       .expected = home / "Favorites"},
      {.what = "named folder missing",
       .variable = named / "none",
       .home = home.path(),
       .expected = std::nullopt},
      {.what = "home without Favorites",
       .variable = std::nullopt,
       .home = named.path(),
       .expected = std::nullopt},
      {.what = "neither known",
       .variable = std::nullopt,
       .home = std::nullopt,
       .expected = std::nullopt},
      {.what = "too long for the buffer",
       .variable = longName,
       .home = home.path(),
       .expected = std::nullopt},
  };
  for (const Case &c : cases) {
    ScopedVariable variable(kFavoritesEnvironmentVariable,
                            c.variable ? c.variable->c_str() : nullptr);
    ScopedVariable homeVariable("HOME", c.home ? c.home->c_str() : nullptr);
    char buffer[kMaxPath] = "unchanged";
    bool found = GetFavoritesFolder(buffer);
    EXPECT_EQ(found, c.expected.has_value()) << c.what;
    if (found && c.expected) {
      EXPECT_EQ(buffer, *c.expected) << c.what;
    }
  }
}

#endif

} // namespace
