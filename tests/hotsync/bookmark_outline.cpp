// Outlines of bookmark files, files made for a test, the Python reader run on one, and Firefox.
#include "tests/hotsync/bookmark_outline.h"

#include <algorithm>
#include <cstdlib>

#include "conduit/desktop/favorites_reader.h"

#include "tests/support/run_program.h"

namespace {

// Only a description that is not empty adds the " -- ", so an outline does not tell an empty
// description from none.
std::string Described(const std::string &line, const std::string &description) {
  return description.empty() ? line : line + " -- " + description;
}

// Bookmarks come first, then each subfolder with its contents two blanks deeper. The recursion
// goes as deep as the folders do, so it suits trees within the reader's limit.
void AppendOutline(const BookmarkFolder &folder, const std::string &indent, std::string &out) {
  for (const BookmarkLink &link : folder.links)
    out += indent + Described(link.name + " <" + link.url + ">", link.description) + "\n";
  for (const BookmarkFolder &sub : folder.folders) {
    out += indent + Described("+ " + sub.name, sub.description) + "\n";
    AppendOutline(sub, indent + "  ", out);
  }
}

// Without the variable the paths are relative, and the tests must then be run from the source
// folder.
std::string SourceFolder() {
  const char *source = std::getenv("WEBTRAY_SOURCE_DIR");
  return source ? source : ".";
}

} // namespace

std::string Outline(const BookmarkFolder &folder) {
  std::string out;
  AppendOutline(folder, "", out);
  return out;
}

std::string NestedBookmarkFile(int levels) {
  std::string file = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<TITLE>Nested</TITLE>\n<DL><p>\n";
  for (int level = 1; level <= levels; ++level) {
    std::string n = std::to_string(level);
    file += "<DT><H3>f" + n + "</H3>\n<DL><p>\n<DT><A HREF=\"https://example.com/" + n + "\">b" +
            n + "</A>\n";
  }
  // One more closing than there are levels, because the list opened under the title needs its own:
  // 3 levels take 4.
  for (int level = 0; level <= levels; ++level)
    file += "</DL><p>\n";
  return file;
}

std::vector<std::string> ReadByTheConduit(const std::string &favorites) {
  FavoritesFolder root(nullptr);
  if (GetFavorites(root, (favorites + "/").c_str()) != 0)
    return {"GetFavorites failed"};
  std::vector<std::string> found;
  for (const auto &link : root.links)
    found.push_back(std::string("unfiled | ") + link->name() + " <" + link->url() + ">");
  // Goes one level down; folders inside these are not listed.
  for (const auto &folder : root.subfolders) {
    for (const auto &link : folder->links)
      found.push_back(std::string(folder->name()) + " | " + link->name() + " <" + link->url() +
                      ">");
  }
  // Sorted, so that comparisons do not depend on the order in which the folder was read.
  std::sort(found.begin(), found.end());
  return found;
}

std::string BookmarkFixturePath(const std::string &name) {
  return SourceFolder() + "/tests/hotsync/bookmark_files/" + name;
}

// Asks the shell whether it can find python3, without starting it; any other answer counts as no.
bool HasPython() {
  return std::system("command -v python3 >/dev/null 2>&1") == 0;
}

// A failed run returns its error text in place of an outline, so it makes the caller's comparison
// fail with the cause in view.
std::string ReadWithPython(const std::string &file, const std::string &scratch) {
  ProgramResult result = RunProgram(
      "python3", {SourceFolder() + "/tests/hotsync/read_bookmark_file.py", file}, scratch);
  return result.exitCode == 0 ? result.out : "python3 failed: " + result.err;
}

// Hands the result back unjudged: the caller must look at the exit code, with kFirefoxCannotStart
// among the possible ones.
ProgramResult PassThroughFirefox(const std::string &in, const std::string &out,
                                 const std::string &scratch) {
  return RunProgram("python3", {SourceFolder() + "/tests/hotsync/firefox_bookmarks.py", in, out},
                    scratch);
}
