// Redirecting the Favorites lookup natively: the environment variable that our shell layer
// reads.
#include "platform/favorites_redirection.h"

#include "platform/environment.h"
#include "platform/shell_folders.h"

bool FavoritesRedirection::redirect(const std::string &folder) {
  return SetEnvironmentValue(kFavoritesEnvironmentVariable, folder);
}

FavoritesRedirection::~FavoritesRedirection() {}
