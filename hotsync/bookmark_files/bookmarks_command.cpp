// hotsync favorites export|import and hotsync handheld export: the bookmark-file commands on the
// command line.
#include "hotsync/bookmark_files/bookmark_transfer.h"
#include "hotsync/command_line.h"
#include "hotsync/command_tree.h"

namespace {

constexpr const char *kFavoritesDescription =
    "Bookmark files, which browsers import and export, and a Favorites folder.";

constexpr const char *kFooter =
    "Exit status: 0 done; 1 a bookmark could not be written (the output names it), the others\n"
    "are; 2 a bad argument, a missing folder, an unreadable or damaged file, or FILE exists\n"
    "without --replace, and nothing was written.";

int ExportFavorites(const Arguments &arguments) {
  return ExportFavoritesToFile(arguments.value("--favorites"), arguments.positional[0],
                               arguments.flag("--replace"));
}

int ImportFavorites(const Arguments &arguments) {
  return ImportFileToFavorites(arguments.positional[0], arguments.value("--favorites"),
                               arguments.flag("--replace"));
}

int ExportHandheld(const Arguments &arguments) {
  return ExportHandheldToFile(arguments.positional[0], arguments.positional[1],
                              arguments.flag("--replace"));
}

} // namespace

void AddBookmarkFileCommands(CommandTree &tree) {
  CLI::App &favorites = tree.addGroup(tree.root(), "favorites", kFavoritesDescription);
  favorites.footer(kFooter);

  CLI::App &exportFavorites = tree.addCommand(
      favorites, "export",
      "Writes the Favorites folder as a bookmark file: its own shortcuts at the top, a folder\n"
      "per subfolder.",
      ExportFavorites);
  exportFavorites.add_option("--favorites", "the Favorites folder")->type_name("DIR")->required();
  exportFavorites.add_option("FILE", "the bookmark file to write")->required();
  exportFavorites.footer(kFooter);
  exportFavorites.add_flag("--replace")->description("write over FILE when it exists");

  CLI::App &importFavorites = tree.addCommand(
      favorites, "import",
      "Writes the bookmarks of a bookmark file into the Favorites folder, for the next HotSync:\n"
      "the top level's into the folder itself, each first-level folder's, with those of the\n"
      "folders below it, into a subfolder.",
      ImportFavorites);
  importFavorites.add_option("FILE", "the bookmark file to read")->required();
  importFavorites.add_option("--favorites", "the Favorites folder")->type_name("DIR")->required();
  importFavorites.footer(kFooter);
  importFavorites.add_flag("--replace")
      ->description("write over a shortcut of the same name that holds another URL");

  CLI::App &handheld = *tree.root().get_subcommand("handheld");
  CLI::App &exportHandheld = tree.addCommand(
      handheld, "export",
      "Writes the handheld's bookmarks as a bookmark file: \"unfiled\" at the top, a folder per\n"
      "other category.",
      ExportHandheld);
  exportHandheld.add_option("DIR", "the handheld folder")->required();
  exportHandheld.add_option("FILE", "the bookmark file to write")->required();
  exportHandheld.footer(kFooter);
  exportHandheld.add_flag("--replace")->description("write over FILE when it exists");
}
