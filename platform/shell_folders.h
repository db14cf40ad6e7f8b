// The user's shell folders.
#pragma once

// The environment variable that names the Favorites folder on POSIX (set by hotsync
// --favorites); without it $HOME/Favorites is used.
constexpr const char *kFavoritesEnvironmentVariable = "WEBTRAY_FAVORITES";

// SHGetSpecialFolderPathA with folder id 6 (Favorites), not created when missing: fills
// buffer (kMaxPath bytes) with the folder's path, without a trailing separator. False when
// the folder cannot be determined.
bool GetFavoritesFolder(char *buffer);
