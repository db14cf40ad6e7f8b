// The bookmark-file commands: the Favorites folder or the handheld written as a bookmark file,
// and a bookmark file written into a Favorites folder through the conduit's own shortcut
// writer, so that names take the same escapes and the next HotSync reads them as it would have
// written them.
#include "hotsync/bookmark_files/bookmark_transfer.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <vector>

#include "conduit/desktop/favorites_format.h"
#include "conduit/desktop/favorites_reader.h"
#include "conduit/desktop/shortcut_files.h"
#include "hotsync/bookmark_files/bookmark_file.h"
#include "hotsync/command_line.h"
#include "hotsync/handheld_contents.h"
#include "palm/store_files.h"
#include "platform/ansi_path.h"
#include "platform/composed_names.h"
#include "platform/durable_file.h"
#include "platform/files.h"
#include "platform/fold_case.h"
#include "platform/last_error.h"
#include "platform/path.h"
#include "platform/terminal_text.h"
#include "platform/windows_1252.h"

namespace {

namespace fs = std::filesystem;

// The Favorites folder given, ending in a separator; throws when it is no folder.
std::string RequireFavoritesFolder(const std::string &favorites) {
  std::error_code error;
  if (favorites.empty() || !fs::is_directory(PathFromAnsi(favorites), error))
    FailUsage("no Favorites folder \"" + TerminalText(favorites) + "\"");
  if (favorites.back() == kPathSeparator)
    return favorites;
  return favorites + kPathSeparator;
}

// Writes bytes as file, whole or not at all: into a file beside it, then moved over it.
void WriteWholeFile(const std::string &file, const std::string &bytes, bool replace) {
  std::error_code error;
  if (!replace && fs::exists(PathFromAnsi(file), error))
    FailUsage(TerminalText(file) + " exists; --replace writes over it");
  if (!ReplaceFile(file, bytes, ".partial", true))
    FailUsage("cannot write " + TerminalText(file) + ": " + LastErrorText());
}

// A text for the output: in quotes.
std::string Quoted(const std::string &text) {
  return "\"" + text + "\"";
}

BookmarkLink LinkOfFavorite(const FavoritesLink &link) {
  return BookmarkLink{Windows1252ToUtf8(link.name()), Windows1252ToUtf8(link.url()), ""};
}

// The handheld's third and fifth texts as a description. The fourth, which the handheld keeps
// scrambled, stays out of a file that any program can read.
std::string DescriptionOf(const BookmarkTexts &texts) {
  if (texts.text3.empty() || texts.text5.empty())
    return Windows1252ToUtf8(texts.text3 + texts.text5);
  return Windows1252ToUtf8(texts.text3 + "\n" + texts.text5);
}

// One folder of the Favorites folder to write, with its bookmarks in Windows-1252.
struct ImportTarget {
  bool isTop = false;     // the Favorites folder itself, for the file's top level
  std::string name;       // as the file has it, for the output
  std::string folderName; // in Windows-1252
  std::vector<BookmarkLink> links;
  int folders = 1; // the file's folders whose bookmarks it takes
};

// A count of things for the output: "1 folder", "2 folders".
std::string Counted(size_t count, const char *thing) {
  return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

// Moves the bookmarks of the folders below first into target, in file order (depth first, on a
// stack of our own), and says in one line how many folders were flattened into it.
void FlattenInto(BookmarkFolder &first, ImportTarget &target) {
  size_t folders = 0;
  size_t bookmarks = 0;
  std::vector<BookmarkFolder *> below;
  for (auto sub = first.folders.rbegin(); sub != first.folders.rend(); ++sub)
    below.push_back(&*sub);
  while (!below.empty()) {
    BookmarkFolder &folder = *below.back();
    below.pop_back();
    ++folders;
    bookmarks += folder.links.size();
    std::move(folder.links.begin(), folder.links.end(), std::back_inserter(target.links));
    for (auto sub = folder.folders.rbegin(); sub != folder.folders.rend(); ++sub)
      below.push_back(&*sub);
  }
  if (folders > 0)
    std::printf("flattened %s into %s: %s\n", Counted(folders, "folder").c_str(),
                Quoted(target.name).c_str(), Counted(bookmarks, "bookmark").c_str());
}

// A name in Windows-1252, composed first, saying what could not be converted.
std::string NameInCodePage(const std::string &name) {
  int unconverted = 0;
  std::string converted =
      Utf8ToWindows1252(ComposedForWindows1252(name), Unconvertible::Question, unconverted);
  if (unconverted > 0)
    std::printf("%s: %d %s that Windows-1252 lacks %s written as \"?\": %s\n", Quoted(name).c_str(),
                unconverted, unconverted == 1 ? "character" : "characters",
                unconverted == 1 ? "is" : "are", Quoted(Windows1252ToUtf8(converted)).c_str());
  return converted;
}

std::string UrlInCodePage(const std::string &url) {
  int unconverted = 0;
  return Utf8ToWindows1252(url, Unconvertible::PercentEscape, unconverted);
}

// The schemes of URLs that only a browser opens, each its own pages or its extensions': a
// shortcut to one opens nowhere else.
constexpr const char *kBrowserOnlySchemes[] = {
    "about", "chrome", "chrome-extension", "moz-extension", "place", "resource", "view-source",
};

// The scheme of url when only a browser opens it, else empty.
std::string BrowserOnlyScheme(const std::string &url) {
  std::string scheme = LowerCased(url.substr(0, url.find(':')));
  if (scheme.size() == url.size())
    return "";
  for (const char *browserOnly : kBrowserOnlySchemes) {
    if (scheme == browserOnly)
      return scheme;
  }
  return "";
}

// The folders of the file, sorted into the Favorites folder's: the top level first, then one
// per category, folders whose names are one in Windows-1252 in one.
class ImportPlan {
public:
  explicit ImportPlan(std::vector<BookmarkLink> topLinks) {
    targets_.push_back(ImportTarget{true, "", "", std::move(topLinks)});
  }

  // Takes folder as a first-level folder: its bookmarks and those of the folders below it.
  void addCategory(BookmarkFolder &folder) {
    ImportTarget &target = categoryNamed(folder.name);
    std::move(folder.links.begin(), folder.links.end(), std::back_inserter(target.links));
    FlattenInto(folder, target);
  }

  // Looks into a browser's own folder: its folders are first-level folders, its own bookmarks
  // the top level's, or with keepName those of a category of its name.
  void addBrowserRoot(BookmarkFolder &root, bool keepName) {
    std::printf("looked into %s, a browser's own folder: its bookmarks into %s, its folders "
                "as categories\n",
                Quoted(root.name).c_str(),
                keepName ? ("the category " + Quoted(root.name)).c_str()
                         : "the Favorites folder itself");
    ImportTarget &target = keepName && !root.links.empty() ? categoryNamed(root.name) : top();
    std::move(root.links.begin(), root.links.end(), std::back_inserter(target.links));
    for (BookmarkFolder &sub : root.folders)
      addCategory(sub);
  }

  // Leaves out the bookmarks whose URL only a browser opens, each named.
  void leaveOutBrowserOnlyUrls() {
    for (ImportTarget &target : targets_) {
      auto kept =
          std::remove_if(target.links.begin(), target.links.end(), [&](const BookmarkLink &link) {
            std::string scheme = BrowserOnlyScheme(link.url);
            if (scheme.empty())
              return false;
            std::printf("left out %s in %s: only a browser opens its URL "
                        "(%s:); --keep-browser-urls writes it\n",
                        Quoted(link.name).c_str(), Quoted(Shown(target)).c_str(), scheme.c_str());
            return true;
          });
      target.links.erase(kept, target.links.end());
    }
  }

  // The targets to write: the top level, then each category with a bookmark to write; those
  // without one are named and left out, and those that took several folders said.
  std::vector<ImportTarget> takeTargets() {
    std::vector<ImportTarget> targets;
    for (ImportTarget &target : targets_) {
      if (!target.isTop && target.links.empty()) {
        std::printf("left out the folder %s, which has no bookmark to write: a category needs a "
                    "bookmark to reach the handheld\n",
                    Quoted(target.name).c_str());
        continue;
      }
      if (target.folders > 1)
        std::printf("merged %s named %s into one category\n",
                    Counted(static_cast<size_t>(target.folders), "folder").c_str(),
                    Quoted(Windows1252ToUtf8(target.folderName)).c_str());
      targets.push_back(std::move(target));
    }
    return targets;
  }

  static std::string Shown(const ImportTarget &target) {
    return target.isTop ? "the Favorites folder" : target.name;
  }

private:
  ImportTarget &top() { return targets_.front(); }

  // The category of the folder named name, made when the file had none of its name before.
  ImportTarget &categoryNamed(const std::string &name) {
    std::string folderName = NameInCodePage(name);
    auto known = byFolderName_.find(folderName);
    if (known != byFolderName_.end()) {
      ImportTarget &target = targets_[known->second];
      ++target.folders;
      return target;
    }
    byFolderName_[folderName] = targets_.size();
    targets_.push_back(ImportTarget{false, name, folderName, {}});
    return targets_.back();
  }

  std::vector<ImportTarget> targets_;
  std::map<std::string, size_t> byFolderName_; // the index of each category's target
};

// How many of the bookmarks and folders below top have a description, which a Favorites folder
// has no place for.
int CountDescriptions(const BookmarkFolder &top) {
  int descriptions = 0;
  std::vector<const BookmarkFolder *> folders{&top};
  while (!folders.empty()) {
    const BookmarkFolder &folder = *folders.back();
    folders.pop_back();
    descriptions += !folder.description.empty();
    for (const BookmarkLink &link : folder.links)
      descriptions += !link.description.empty();
    for (const BookmarkFolder &sub : folder.folders)
      folders.push_back(&sub);
  }
  return descriptions;
}

struct ImportCounts {
  int written = 0;
  int replaced = 0;
  int thereAlready = 0;
  int twiceInFile = 0;
  int notWritten = 0;
  int categories = 0; // that hold a bookmark of the file once it is written
};

// Writes the bookmarks of the file into the Favorites folder.
class Importer {
public:
  Importer(std::string favorites, bool replace)
      : favorites_(std::move(favorites)), replace_(replace) {}

  void importTarget(const ImportTarget &target) {
    std::string folder = favorites_;
    if (!target.isTop && !makeCategoryFolder(target, folder))
      return;
    int notWritten = counts_.notWritten;
    for (const BookmarkLink &link : target.links)
      importLink(target, folder, link);
    if (!target.isTop && counts_.notWritten - notWritten < static_cast<int>(target.links.size()))
      ++counts_.categories;
  }

  const ImportCounts &counts() const { return counts_; }

private:
  // The target's folder, made when missing, ending in a separator; false when it cannot be had.
  bool makeCategoryFolder(const ImportTarget &target, std::string &folder) {
    std::string path;
    if (!BuildCategoryFolderPath(favorites_, target.folderName.c_str(), path))
      FailUsage("out of memory");
    if (!PathExists(path.c_str()) && !MakeDirectory(path.c_str())) {
      std::printf("not written: the folder of %s cannot be made (%s: %s), nor its %d bookmarks\n",
                  Quoted(target.name).c_str(), TerminalText(path).c_str(), LastErrorText().c_str(),
                  static_cast<int>(target.links.size()));
      counts_.notWritten += static_cast<int>(target.links.size());
      return false;
    }
    folder = path + kPathSeparator;
    return true;
  }

  void importLink(const ImportTarget &target, const std::string &folder, const BookmarkLink &link) {
    std::string name = NameInCodePage(link.name);
    std::string url = UrlInCodePage(link.url);
    std::string path;
    switch (ChooseShortcutFileIn(folder, name.c_str(), url.c_str(), path)) {
    case ShortcutPlace::NoMemory:
      FailUsage("out of memory");
    case ShortcutPlace::Own:
      (written_.count(path) ? counts_.twiceInFile : counts_.thereAlready)++;
      return;
    case ShortcutPlace::Taken:
      report(target, link, "every file its name can have holds another bookmark");
      return;
    case ShortcutPlace::Free:
      break;
    }
    std::string existing;
    bool nameTaken =
        LookAtShortcut(folder, name.c_str(), url.c_str(), 0, existing) == ShortcutPlace::Taken &&
        !written_.count(existing);
    if (nameTaken && replace_) {
      write(target, link, existing, url, counts_.replaced);
      return;
    }
    if (write(target, link, path, url, counts_.written) && nameTaken)
      std::printf("%s in %s: written beside the shortcut of that name, which holds another URL "
                  "(--replace writes over it)\n",
                  Quoted(link.name).c_str(), Quoted(Shown(target)).c_str());
  }

  // Writes the shortcut at path and counts it; false (the bookmark named) when it cannot.
  bool write(const ImportTarget &target, const BookmarkLink &link, const std::string &path,
             const std::string &url, int &count) {
    if (WriteShortcut(path, url.c_str()) != 0) {
      report(target, link,
             "its shortcut " + TerminalText(path) + " cannot be written: " + LastErrorText());
      return false;
    }
    written_.insert(path);
    ++count;
    return true;
  }

  void report(const ImportTarget &target, const BookmarkLink &link, const std::string &why) {
    std::printf("not written: %s in %s: %s\n", Quoted(link.name).c_str(),
                Quoted(Shown(target)).c_str(), why.c_str());
    ++counts_.notWritten;
  }

  static std::string Shown(const ImportTarget &target) { return ImportPlan::Shown(target); }

  std::string favorites_;
  bool replace_;
  std::set<std::string> written_; // the shortcut files this import wrote
  ImportCounts counts_;
};

std::string ReadWholeFile(const std::string &file) {
  std::string bytes;
  if (!palm::ReadFileBytes(file, &bytes))
    FailUsage("cannot read " + TerminalText(file) + ": " + LastErrorText());
  return bytes;
}

} // namespace

int ExportFavoritesToFile(const std::string &favorites, const std::string &file, bool replace) {
  std::string folder = RequireFavoritesFolder(favorites);
  FavoritesFolder root(nullptr);
  if (GetFavorites(root, folder.c_str()) != 0)
    FailUsage("out of memory reading " + TerminalText(favorites));
  BookmarkFolder top;
  int count = 0;
  for (const auto &link : root.links)
    top.links.push_back(LinkOfFavorite(*link));
  count += static_cast<int>(root.links.size());
  for (const auto &sub : root.subfolders) {
    BookmarkFolder category;
    category.name = Windows1252ToUtf8(sub->name());
    for (const auto &link : sub->links)
      category.links.push_back(LinkOfFavorite(*link));
    count += static_cast<int>(sub->links.size());
    top.folders.push_back(std::move(category));
  }
  for (const auto &empty : root.emptySubfolders)
    top.folders.push_back(BookmarkFolder(Windows1252ToUtf8(empty->name())));
  WriteWholeFile(file, WriteBookmarkFile(top, "Favorites"), replace);
  std::printf("%s: %d bookmarks in %d folders from %s\n", TerminalText(file).c_str(), count,
              static_cast<int>(top.folders.size()), TerminalText(favorites).c_str());
  return kExitOk;
}

int ExportHandheldToFile(const std::string &handheld, const std::string &file, bool replace) {
  HandheldContents contents = ReadHandheldContents(handheld);
  BookmarkFolder top;
  int count = 0;
  for (const HandheldCategory &category : contents.categories) {
    BookmarkFolder *folder = &top;
    if (category.name != kUnfiledCategory) {
      top.folders.push_back(BookmarkFolder(Windows1252ToUtf8(category.name)));
      folder = &top.folders.back();
    }
    for (const BookmarkTexts &texts : category.bookmarks) {
      folder->links.push_back(BookmarkLink{Windows1252ToUtf8(texts.name),
                                           Windows1252ToUtf8(texts.url), DescriptionOf(texts)});
      ++count;
    }
  }
  WriteWholeFile(file, WriteBookmarkFile(top, Windows1252ToUtf8(contents.rootName)), replace);
  std::printf("%s: %d bookmarks in %d folders from the handheld %s\n", TerminalText(file).c_str(),
              count, static_cast<int>(top.folders.size()), TerminalText(handheld).c_str());
  return kExitOk;
}

int ImportFileToFavorites(const std::string &file, const std::string &favorites,
                          const ImportChoices &choices) {
  std::string folder = RequireFavoritesFolder(favorites);
  BookmarkFolder top;
  BookmarkFileNotes notes;
  std::string why;
  if (!ReadBookmarkFile(ReadWholeFile(file), top, notes, why))
    FailUsage(TerminalText(file) + ": " + why + "; nothing was written");

  int descriptions = CountDescriptions(top);
  ImportPlan plan(std::move(top.links));
  for (BookmarkFolder &first : top.folders) {
    if (first.browserRoot)
      plan.addBrowserRoot(first, choices.keepRootFolders);
    else
      plan.addCategory(first);
  }
  if (!choices.keepBrowserUrls)
    plan.leaveOutBrowserOnlyUrls();
  std::vector<ImportTarget> targets = plan.takeTargets();
  Importer importer(folder, choices.replace);
  for (const ImportTarget &target : targets)
    importer.importTarget(target);

  const ImportCounts &counts = importer.counts();
  std::printf("%s into %s: %d bookmarks written, %d written over, %d there already, %d twice in "
              "the file, %d not written; %d categories\n",
              TerminalText(file).c_str(), TerminalText(favorites).c_str(), counts.written, counts.replaced, counts.thereAlready,
              counts.twiceInFile, counts.notWritten, counts.categories);
  if (notes.separators > 0)
    std::printf("left out %d separators\n", notes.separators);
  if (notes.linksWithoutUrl > 0)
    std::printf("left out %d bookmarks without a URL\n", notes.linksWithoutUrl);
  if (notes.namesFromUrl > 0)
    std::printf("named %d bookmarks without a title by their URL\n", notes.namesFromUrl);
  // A shortcut holds its URL alone.
  if (notes.linksWithTags > 0)
    std::printf("left out the tags of %s: a shortcut holds only a URL\n",
                Counted(static_cast<size_t>(notes.linksWithTags), "bookmark").c_str());
  if (notes.linksWithKeyword > 0)
    std::printf("left out the keywords of %s: a shortcut holds only a URL\n",
                Counted(static_cast<size_t>(notes.linksWithKeyword), "bookmark").c_str());
  if (descriptions > 0)
    std::printf("left out %s: a shortcut holds only a URL\n",
                Counted(static_cast<size_t>(descriptions), "description").c_str());
  return counts.notWritten > 0 ? kExitFailed : kExitOk;
}
