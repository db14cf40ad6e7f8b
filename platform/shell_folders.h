// The user's shell folders.
#pragma once

// The environment variable that names the Favorites folder on POSIX (set by hotsync
// --favorites); without it $HOME/Favorites is used.
constexpr const char *kFavoritesEnvironmentVariable = "WEBTRAY_FAVORITES";

// SHGetSpecialFolderPathA with folder id 6 (Favorites), not created when missing: fills
// buffer (kMaxPath bytes) with the folder's path, without a trailing separator. False when
// the folder cannot be determined. On POSIX the folder is the one the variable names when it
// is set and not empty, else $HOME/Favorites; like the shell's lookup without "create", it
// fails when that folder does not exist or is no folder, when neither variable is known, and
// when the path does not fit the buffer.
bool GetFavoritesFolder(char *buffer);
