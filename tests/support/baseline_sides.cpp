// The baseline sides of the HotSync tests and the literals made from them.
#include "tests/support/baseline_sides.h"

// Builds the two in-step sides as fresh values, so an edit made for one test row does not reach
// another. Desktop and Palm take such a value, let the callback edit it in place and return it.
// News and Unfiled give references into a literal, through which a callback can change one part.
FolderLiteral BaselineFavorites() {
  return {
      .shortcuts = {{"Home", "http://home.example/"}},
      .folders = {{.name = "News",
                   .shortcuts = {{"BBC", "http://bbc.example/"}, {"CNN", "http://cnn.example/"}}}}};
}

HandheldLiteral BaselineHandheld() {
  return {.categories = {{"News",
                          "WebTrayNEWSSDB",
                          {{1, "BBC", "http://bbc.example/"}, {2, "CNN", "http://cnn.example/"}}},
                         {"unfiled",
                          "WebTrayUNFILDB",
                          {{1, "Home", "http://home.example/", "third", "fourth", "fifth"}}}}};
}

FolderLiteral Desktop(const std::function<void(FolderLiteral &)> &change) {
  FolderLiteral favorites = BaselineFavorites();
  if (change)
    change(favorites);
  return favorites;
}

HandheldLiteral Palm(const std::function<void(HandheldLiteral &)> &change) {
  HandheldLiteral handheld = BaselineHandheld();
  if (change)
    change(handheld);
  return handheld;
}

// Picks by position, not by name, so folders must not be empty and its first element must still be
// the baseline's.
FolderLiteral &News(FolderLiteral &favorites) {
  return favorites.folders[0];
}

CategoryDbLiteral &News(HandheldLiteral &handheld) {
  return handheld.categories[0];
}

CategoryDbLiteral &Unfiled(HandheldLiteral &handheld) {
  return handheld.categories[1];
}
