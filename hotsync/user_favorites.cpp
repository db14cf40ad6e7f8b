// The remembered Favorites folder: one line, the folder's absolute path.
#include "hotsync/user_favorites.h"

#include <filesystem>
#include <fstream>

#include "palm/registrations.h"
#include "platform/ansi_path.h"
#include "platform/files.h"
#include "platform/fold_case.h"
#include "platform/last_error.h"

bool LoadRememberedFavorites(const std::string &userFolder, std::string &folder, std::string &why) {
  std::string file = userFolder + kRememberedFavoritesFileName;
  folder.clear();
  std::error_code error;
  if (!std::filesystem::exists(PathFromAnsi(file), error))
    return true;
  std::ifstream in(PathFromAnsi(file), std::ios::binary);
  if (!in || (!std::getline(in, folder) && in.bad())) {
    why = file + ": cannot be read: " + LastErrorText();
    return false;
  }
  if (folder.empty() && in.eof()) {
    why = file + ": holds no folder";
    return false;
  }
  if (!folder.empty() && folder.back() == '\r')
    folder.pop_back();
  return true;
}

bool SaveRememberedFavorites(const std::string &userFolder, const std::string &folder,
                             std::string *why) {
  return ReplaceFileContents(userFolder + kRememberedFavoritesFileName, folder + "\r\n", why);
}

bool IsSameFolder(const std::string &a, const std::string &b) {
  auto normal = [](const std::string &path) {
    std::error_code error;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(PathFromAnsi(path), error);
    std::string text = error ? path : AnsiFromPath(canonical);
    while (text.size() > 1 && (text.back() == '/' || text.back() == '\\'))
      text.pop_back();
    return kCaseSensitiveFileNames ? text : LowerCased(text);
  };
  return normal(a) == normal(b);
}
