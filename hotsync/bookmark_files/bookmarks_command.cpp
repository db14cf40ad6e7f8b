// hotsync favorites export|import and hotsync handheld export: the bookmark-file commands on the
// command line.
#include "hotsync/bookmark_files/bookmark_transfer.h"
#include "hotsync/command_line.h"
#include "hotsync/command_tree.h"
#include "hotsync/user_favorites.h"
#include "palm/host_environment.h"
#include "platform/path.h"

namespace {

// Puts three commands on the command line and runs them. AddBookmarkFileCommands registers each
// command's options together with its run function; CommandTree::parse later picks that function,
// which receives the Arguments gathered from the line. The run functions map option names and
// positional places onto a call in bookmark_transfer.h and pass its exit code back unchanged.
// Option names and the order of positionals must therefore agree between registration and run
// function.
constexpr const char *kFavoritesDescription =
    "Bookmark files, which browsers import and export, and a Favorites folder.";

constexpr const char *kExportFooter =
    "Exit status: 0 done; 2 a bad argument, a missing folder, an unreadable or damaged\n"
    "handheld, or FILE exists without --replace, and nothing was written.";

constexpr const char *kImportFooter =
    "Exit status: 0 done; 1 a bookmark could not be written (the output names it), the others\n"
    "are; 2 a bad argument, a missing folder, or a file that cannot be read, is no bookmark\n"
    "file, is damaged or nests more than 1000 folders deep, and nothing was written.";

constexpr const char *kFavoritesHelp = "the Favorites folder (default: the one remembered by\n"
                                       "the user's HotSyncs, else natively $WEBTRAY_FAVORITES\n"
                                       "or ~/Favorites)";

// The Favorites folder of the command: --favorites, else the one remembered for the HotSync user
// (--user, else the data folder's only one), else the conduit's own lookup.
std::string FavoritesOfCommand(const Arguments &arguments) {
  // A given folder is returned before the data folder or the user is looked up, so --user has no
  // say in the choice beside --favorites.
  if (arguments.has("--favorites"))
    return arguments.value("--favorites");
  std::string dataFolder = HotSyncDataFolder();
  std::string user = ChooseKnownUser(dataFolder, arguments, "--favorites (not given)",
                                     "--favorites DIR or --user NAME");
  bool remembered = false;
  // The user's folder is passed with a closing separator: with "/" as separator, data folder /data
  // and user Ann give /data/Ann/. What comes back in remembered is not used here.
  return KnownFavoritesFolder(user, dataFolder + kPathSeparator + user + kPathSeparator,
                              remembered);
}

int ExportFavorites(const Arguments &arguments) {
  // FILE is registered as required, so CLI11 has already refused a line without it and
  // positional[0] exists.
  return ExportFavoritesToFile(FavoritesOfCommand(arguments), arguments.positional[0],
                               arguments.flag("--replace"));
}

int ImportFavorites(const Arguments &arguments) {
  ImportChoices choices;
  choices.replace = arguments.flag("--replace");
  choices.keepRootFolders = arguments.flag("--keep-root-folders");
  choices.keepBrowserUrls = arguments.flag("--keep-browser-urls");
  return ImportFileToFavorites(arguments.positional[0], FavoritesOfCommand(arguments), choices);
}

int ExportHandheld(const Arguments &arguments) {
  return ExportHandheldToFile(arguments.positional[0], arguments.positional[1],
                              arguments.flag("--replace"));
}

} // namespace

void AddBookmarkFileCommands(CommandTree &tree) {
  // The group gets no run function, so a bare "favorites" ends in parse with the usage error
  // "favorites needs export or import".
  CLI::App &favorites = tree.addGroup(tree.root(), "favorites", kFavoritesDescription);
  favorites.footer("Each command's --help tells its exit status.");

  CLI::App &exportFavorites = tree.addCommand(
      favorites, "export",
      "Writes the Favorites folder as a bookmark file: its own shortcuts at the top, a folder\n"
      "per subfolder.",
      ExportFavorites);
  // The type name is more than a label for the help: ArgumentValue passes values of type DIR or
  // FILE through PathArgument, and another name would leave the folder unconverted.
  exportFavorites.add_option("--favorites", kFavoritesHelp)->type_name("DIR");
  exportFavorites
      .add_option("--user", "whose remembered Favorites folder (default: the data\n"
                            "folder's only user)")
      ->type_name("NAME");
  // A positional is recognised as a path by its own name, so FILE must keep that name to be
  // converted.
  exportFavorites.add_option("FILE", "the bookmark file to write")->required();
  exportFavorites.footer(kExportFooter);
  exportFavorites.add_flag("--replace")->description("write over FILE when it exists");

  CLI::App &importFavorites = tree.addCommand(
      favorites, "import",
      "Writes the bookmarks of a bookmark file into the Favorites folder, for the next HotSync:\n"
      "the top level's into the folder itself, each first-level folder's, with those of the\n"
      "folders below it, into a subfolder. A browser's own folder (its toolbar, menu or other\n"
      "bookmarks) is looked into: its folders become subfolders, its bookmarks go into the\n"
      "folder itself. What has no place in the Favorites folder is left out and counted.",
      ImportFavorites);
  importFavorites.add_option("FILE", "the bookmark file to read")->required();
  importFavorites.add_option("--favorites", kFavoritesHelp)->type_name("DIR");
  importFavorites
      .add_option("--user", "whose remembered Favorites folder (default: the data\n"
                            "folder's only user)")
      ->type_name("NAME");
  importFavorites.footer(kImportFooter);
  // ImportFavorites looks these flags up by the same strings; renaming one only here would leave
  // its choice false without an error.
  importFavorites.add_flag("--replace")
      ->description("write over a shortcut of the same name that holds another URL");
  importFavorites.add_flag("--keep-root-folders")
      ->description("put the bookmarks of a browser's own folder into a subfolder of its name");
  importFavorites.add_flag("--keep-browser-urls")
      ->description("write shortcuts for URLs that only a browser opens (place:, about:, ...)");

  // The group must already be in the tree, as get_subcommand throws when no subcommand has that
  // name.
  CLI::App &handheld = *tree.root().get_subcommand("handheld");
  CLI::App &exportHandheld = tree.addCommand(
      handheld, "export",
      "Writes the handheld's bookmarks as a bookmark file: \"unfiled\" at the top, a folder per\n"
      "other category.",
      ExportHandheld);
  // ArgumentsOf gathers positionals in the order of registration, so DIR becomes positional[0] and
  // FILE positional[1], as ExportHandheld reads them.
  exportHandheld.add_option("DIR", "the handheld folder")->required();
  exportHandheld.add_option("FILE", "the bookmark file to write")->required();
  exportHandheld.footer(kExportFooter);
  exportHandheld.add_flag("--replace")->description("write over FILE when it exists");
}
