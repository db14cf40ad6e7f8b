// Points the shell's Favorites lookup (GetFavoritesFolder) of this process, and so of the
// conduits it runs, at a folder of the caller's choice for as long as the object lives.
#pragma once

#include <string>

class FavoritesRedirection {
public:
  FavoritesRedirection() = default;
  FavoritesRedirection(const FavoritesRedirection &) = delete;
  FavoritesRedirection &operator=(const FavoritesRedirection &) = delete;
  // Restores the lookup as it was.
  ~FavoritesRedirection();

  // Natively: sets WEBTRAY_FAVORITES. On Windows: the current user's "Favorites" shell-folder
  // values in the registry, whose old values are put back afterwards. False when it cannot.
  bool redirect(const std::string &folder);

private:
#if defined(_WIN32)
  struct SavedValue {
    bool present = false;
    unsigned long type = 0;
    std::string bytes;
  };
  bool redirected_ = false;
  SavedValue user_;  // "User Shell Folders"
  SavedValue shell_; // "Shell Folders"
#endif
};
