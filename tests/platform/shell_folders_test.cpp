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

// Only the home directory gets a Favorites folder, so the other one can also serve as a home that
// lacks it.
TEST(FavoritesFolder, NamedByTheHostElseInHome) {
  TempDir named, home;
  ASSERT_TRUE(MakeDirectory((home / "Favorites").c_str()));
  // One slash and kMaxPath letters already exceed a buffer of kMaxPath characters, before the
  // terminating null.
  std::string longName = "/" + std::string(kMaxPath, 'x');
  struct Case {
    const char *what;
    std::optional<std::string> variable, home;
    std::optional<std::string> expected; // nothing: the lookup fails
  };
  // A non-empty variable decides alone: with a missing or overlong folder named, the lookup must
  // fail although home holds a usable Favorites. Only an unset or empty variable leads to home.
  const Case cases[] = {
      {"named folder", named.path(), home.path(), named.path()},
      {"named with a trailing slash", named.path() + "/", std::nullopt, named.path()},
      {"empty name falls back to home", "", home.path(), home / "Favorites"},
      {"home", std::nullopt, home.path(), home / "Favorites"},
      {"named folder missing", named / "none", home.path(), std::nullopt},
      {"home without Favorites", std::nullopt, named.path(), std::nullopt},
      {"neither known", std::nullopt, std::nullopt, std::nullopt},
      {"too long for the buffer", longName, home.path(), std::nullopt},
  };
  for (const Case &c : cases) {
    // The null pointer keeps a case without a value apart from the one with an empty string.
    ScopedVariable variable(kFavoritesEnvironmentVariable,
                            c.variable ? c.variable->c_str() : nullptr);
    ScopedVariable homeVariable("HOME", c.home ? c.home->c_str() : nullptr);
    char buffer[kMaxPath] = "unchanged";
    bool found = GetFavoritesFolder(buffer);
    EXPECT_EQ(found, c.expected.has_value()) << c.what;
    // Without an expected path there is nothing to dereference; the mismatch itself was reported
    // above.
    if (found && c.expected) {
      EXPECT_EQ(buffer, *c.expected) << c.what;
    }
  }
}

#endif

} // namespace
