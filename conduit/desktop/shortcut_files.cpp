// The Internet shortcut files and category folders below a Favorites folder: finding, choosing,
// writing and deleting them.
#include "conduit/desktop/shortcut_files.h"

#include <cstring>
#include <memory>

#include "conduit/desktop/favorites_format.h"
#include "conduit/desktop/file_name.h"
#include "platform/directory.h"
#include "platform/files.h"
#include "platform/path.h"
#include "platform/profile.h"

namespace {

// Whether a folder entry is one of the Favorites folder's own subfolders (not "." or "..").
bool IsSubfolder(const DirectoryEntry &entry) {
  return entry.isDirectory && entry.name != "." && entry.name != "..";
}

// The shortcut of bookmarkName in folder under its file name variant. False for an absent name
// or when memory runs out.
bool BuildShortcutPath(const std::string &folder, const char *bookmarkName, unsigned variant,
                       std::string &path) {
  if (bookmarkName == nullptr)
    return false;
  std::unique_ptr<char[]> file = EncodeFileNameVariant(bookmarkName, variant);
  if (!file)
    return false;
  path = folder + file.get() + kShortcutExtension;
  return true;
}

// Whether the file at path, named as stored on disk, is the shortcut the reader takes for the
// bookmark (name, url): its title decodes to name and it holds url, read whole. A folder holds
// no URL.
bool HoldsBookmark(const std::string &path, const char *name, const char *url) {
  if (!NameDecodesTo(FileTitle(path.c_str()), name))
    return false;
  std::string held =
      ReadProfileText(kShortcutSection, kShortcutUrlKey, kNoShortcutUrl, path.c_str());
  return held != kNoShortcutUrl && held == (url ? url : "");
}


// Whether the file at path, which exists, is the only one a listing for its name could take for
// a bookmark: where names differ in letter case, the others it lists differ from it in a letter,
// and without a %xx escape in the name they decode to other names.
bool IsTheOnlyFileOfItsName(const std::string &path) {
  size_t separator = path.rfind(kPathSeparator);
  size_t start = separator == std::string::npos ? 0 : separator + 1;
  return kCaseSensitiveFileNames && path.find('%', start) == std::string::npos;
}

} // namespace

bool NameDecodesTo(const std::string &entryName, const char *name) {
  std::unique_ptr<char[]> decoded = DecodeFileName(entryName.c_str());
  return decoded && std::strcmp(decoded.get(), name) == 0;
}

std::vector<std::string> FoldersNamedOnDisk(const std::string &favoritesPath,
                                            const char *categoryName) {
  std::vector<std::string> folders;
  for (const DirectoryEntry &entry : FindFiles(favoritesPath + "*.*")) {
    if (IsSubfolder(entry) && NameDecodesTo(entry.name, categoryName))
      folders.push_back(favoritesPath + entry.name);
  }
  return folders;
}

bool BuildCategoryFolderPath(const std::string &favoritesPath, const char *categoryName,
                             std::string &path) {
  if (categoryName == nullptr)
    return false;
  std::unique_ptr<char[]> folder = EncodeFolderName(categoryName);
  if (!folder)
    return false;
  path = favoritesPath + folder.get();
  if (PathExists(path.c_str()))
    return true;
  std::vector<std::string> onDisk = FoldersNamedOnDisk(favoritesPath, categoryName);
  if (!onDisk.empty())
    path = onDisk.front();
  return true;
}

ShortcutPlace LookAtShortcut(const std::string &folder, const char *name, const char *url,
                             unsigned variant, std::string &path) {
  if (!BuildShortcutPath(folder, name, variant, path))
    return ShortcutPlace::NoMemory;
  if (!PathExists(path.c_str()))
    return ShortcutPlace::Free;
  // The file itself, read without listing the folder for it, which for each bookmark of a
  // large folder would be a cost in the folder's size.
  if (IsTheOnlyFileOfItsName(path))
    return HoldsBookmark(path, name, url) ? ShortcutPlace::Own : ShortcutPlace::Taken;
  return FindShortcutOf(path, name, url, path) ? ShortcutPlace::Own : ShortcutPlace::Taken;
}

bool FindShortcutOf(const std::string &pattern, const char *name, const char *url,
                    std::string &found) {
  const std::string folder = FolderOfPattern(pattern);
  for (const DirectoryEntry &entry : FindFiles(pattern)) {
    std::string path = folder + entry.name;
    if (!entry.isDirectory && HoldsBookmark(path, name, url)) {
      found = std::move(path);
      return true;
    }
  }
  return false;
}

ShortcutPlace ChooseShortcutFileIn(const std::string &folder, const char *name, const char *url,
                                   std::string &path) {
  if (name == nullptr)
    return ShortcutPlace::NoMemory;
  for (unsigned variant = 0, count = FileNameVariantCount(name); variant < count; ++variant) {
    ShortcutPlace place = LookAtShortcut(folder, name, url, variant, path);
    if (place != ShortcutPlace::Taken)
      return place;
  }
  return ShortcutPlace::Taken;
}

int WriteShortcut(const std::string &path, const char *url) {
  return WriteProfileString(kShortcutSection, kShortcutUrlKey, url ? url : "", path.c_str()) ? 0
                                                                                             : -1;
}

std::string NewShortcutBytes(const char *url) {
  return std::string("[") + kShortcutSection + "]\r\n" + kShortcutUrlKey + "=" + (url ? url : "") +
         "\r\n";
}

std::vector<std::string> DeleteShortcutsIn(const std::string &folder, bool *listed) {
  std::vector<std::string> left;
  for (const DirectoryEntry &entry : FindFiles(folder + kShortcutPattern, listed)) {
    std::string path = folder + entry.name;
    if (!DeleteFilePath(path.c_str()))
      left.push_back(std::move(path));
  }
  return left;
}

std::string BookmarkNameOf(const std::string &path) {
  std::unique_ptr<char[]> decoded = DecodeFileName(FileTitle(path.c_str()).c_str());
  return decoded ? decoded.get() : "";
}
