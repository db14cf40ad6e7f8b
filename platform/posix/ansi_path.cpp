// Filesystem paths from narrow strings and back: the bytes as they stand.
#include "platform/ansi_path.h"

std::filesystem::path PathFromAnsi(const std::string &text) {
  return std::filesystem::path(text);
}

std::string AnsiFromPath(const std::filesystem::path &path) {
  return path.native();
}
