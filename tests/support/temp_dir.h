// A fresh folder of a test's own below the system's temporary folder, removed afterwards.
#pragma once

#include <string>

class TempDir {
public:
  TempDir();
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;
  ~TempDir();

  // The folder's path, without a trailing separator.
  const std::string &path() const { return path_; }
  // path() followed by the platform's separator and name.
  std::string operator/(const std::string &name) const;
  // path() with a trailing separator: the form of pathName and FavoritesPath.
  std::string withSeparator() const;

private:
  std::string path_;
};
