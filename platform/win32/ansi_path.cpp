// Filesystem paths from ANSI code-page strings and back through the Win32 conversions.
#include "platform/ansi_path.h"

#include <windows.h>

// Converts between ANSI code-page strings and the wide strings of native paths. Both directions
// call the Win32 conversion twice, first without a buffer to learn the length, then to fill a
// string of that size. Empty input, or a first call that fails, gives an empty result.
std::filesystem::path PathFromAnsi(const std::string &text) {
  if (text.empty())
    return {};
  int size = static_cast<int>(text.size());
  int length = MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
  if (length <= 0)
    return {};
  // The length counts no terminating null, because the call was given an explicit size.
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), size, wide.data(), length);
  return std::filesystem::path(std::move(wide));
}

std::string AnsiFromPath(const std::filesystem::path &path) {
  const std::wstring &wide = path.native();
  if (wide.empty())
    return {};
  int size = static_cast<int>(wide.size());
  int length = WideCharToMultiByte(CP_ACP, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  if (length <= 0)
    return {};
  std::string text(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), size, text.data(), length, nullptr, nullptr);
  return text;
}

bool AnsiPathFromArgument(const std::string &word, std::string &ansi) {
  ansi = word;
  return true;
}
