// Clearing the Favorites folder for a handheld-overwrites-desktop run.
#pragma once

// Deletes the shortcuts of FavoritesPath and of its direct subfolders and removes the
// subfolders this leaves empty. Reports nothing.
void DeleteFavorites();
