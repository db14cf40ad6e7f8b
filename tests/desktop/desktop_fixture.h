// A Favorites folder of a test's own for the desktop operations: FavoritesPath points into a
// temporary folder, and the ConduitLog writes there too, so that its entries can be compared.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/support/favorites_fixture.h"
#include "tests/support/temp_dir.h"

class DesktopTest : public testing::Test {
protected:
  // Makes <temp>/Favorites, points FavoritesPath at it and opens the ConduitLog in
  // <temp>/conduit.
  void SetUp() override;
  // Closes the ConduitLog.
  void TearDown() override;

  // Writes the literal into the Favorites folder.
  void WriteFavoritesFolder(const FolderLiteral &literal) const;
  // The Favorites folder as a literal.
  FolderLiteral ReadFavoritesFolder() const;
  // The path of a file or folder below the Favorites folder, parts joined by the separator.
  std::string FavoritesFile(const std::string &relative) const;
  // Closes the ConduitLog (Windows shares it with no other reader) and returns what it holds.
  std::string LogText();

  TempDir dir_;
  std::string favorites_;
};
