// The two sides that the HotSync tests start from, in step, and literals made from them: a row
// states only what differs from the baseline, as a function that changes it.
#pragma once

#include <functional>

#include "tests/support/favorites_fixture.h"
#include "tests/support/handheld_fixture.h"

// Both sides in step: the Favorites folder holds "Home" and the folder "News" with "BBC" and
// "CNN"; the handheld holds the same as the categories "News" and "unfiled".
FolderLiteral BaselineFavorites();
HandheldLiteral BaselineHandheld();

// The baseline Favorites folder or handheld after change (none: as it is).
FolderLiteral Desktop(const std::function<void(FolderLiteral &)> &change = {});
HandheldLiteral Palm(const std::function<void(HandheldLiteral &)> &change = {});

// The baseline's folder and categories in a literal made from it, as the baseline orders them.
FolderLiteral &News(FolderLiteral &favorites);
CategoryDbLiteral &News(HandheldLiteral &handheld);
CategoryDbLiteral &Unfiled(HandheldLiteral &handheld);
