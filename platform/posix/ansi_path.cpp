// The conversion between ANSI (Windows-1252) names and the UTF-8 names of the POSIX file system,
// and the filesystem paths of narrow strings that the host takes through it.
#include "platform/ansi_path.h"
#include "platform/posix/native_names.h"

#include <stdio.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/windows_1252.h"

namespace {

bool IsAscii(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80)
      return false;
  return true;
}

// The ANSI form of a valid UTF-8 name: "?" for a character outside Windows-1252.
std::string AnsiFromUtf8(std::string_view name) {
  int unconverted = 0;
  return Utf8ToWindows1252(name, Unconvertible::Question, unconverted);
}

// The "?" form of a name in Windows-1252 bytes, whose ANSI name another file owns.
std::string QuestionForm(std::string_view name) {
  std::string form(name);
  for (char &c : form)
    if (static_cast<unsigned char>(c) >= 0x80)
      c = '?';
  return form;
}

// Whether path, found from folder, names something (a link counts, wherever it points).
bool Names(int folder, const std::string &path) {
  struct stat status;
  return fstatat(folder, path.empty() ? "." : path.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
}

// Calls convert(part, parent) for each part of path between its slashes, parent being the
// native path of the parts before it with their slashes, and joins what it gives with slashes.
template <class Convert> std::string EachPart(std::string_view path, Convert convert) {
  std::string joined, parent;
  for (size_t start = 0;;) {
    size_t end = path.find('/', start);
    std::string_view part = path.substr(start, end == path.npos ? path.npos : end - start);
    joined += convert(part, parent);
    if (end == path.npos)
      return joined;
    joined += '/';
    start = end + 1;
  }
}

// The native name of the ANSI part in the native folder parent, found from folder, and whether
// it is the part's Windows-1252 bytes (an earlier build's name) rather than its UTF-8 form.
std::string NativePart(std::string_view part, const std::string &parent, int folder,
                       bool *legacy = nullptr) {
  if (legacy != nullptr)
    *legacy = false;
  if (IsAscii(part))
    return std::string(part);
  std::string utf8 = NativeText(part);
  if (Names(folder, parent + utf8))
    return utf8;
  // Bytes that are valid UTF-8 read as another ANSI name, never as this one.
  if (!IsUtf8(part) && Names(folder, parent + std::string(part))) {
    if (legacy != nullptr)
      *legacy = true;
    return std::string(part);
  }
  return utf8;
}

} // namespace

std::string NativeText(std::string_view ansi) {
  return Windows1252ToUtf8(ansi);
}

std::string AnsiFromNativeText(std::string_view native) {
  return EachPart(native, [](std::string_view part, const std::string &) {
    return IsUtf8(part) ? AnsiFromUtf8(part) : std::string(part);
  });
}

std::string NativePath(std::string_view ansi, int folder) {
  if (IsAscii(ansi))
    return std::string(ansi);
  return EachPart(ansi, [&](std::string_view part, std::string &parent) {
    std::string name = NativePart(part, parent, folder);
    parent += name + '/';
    return name;
  });
}

std::string NativePathRenewed(std::string_view ansi) {
  size_t separator = ansi.rfind('/');
  std::string parent = separator == ansi.npos ? "" : NativePath(ansi.substr(0, separator + 1));
  std::string_view part = ansi.substr(separator == ansi.npos ? 0 : separator + 1);
  bool legacy = false;
  std::string found = parent + NativePart(part, parent, AT_FDCWD, &legacy);
  if (!legacy)
    return found;
  std::string renamed = parent + NativeText(part);
  bool moved = renameat2(AT_FDCWD, found.c_str(), AT_FDCWD, renamed.c_str(), RENAME_NOREPLACE) == 0;
  return moved ? renamed : found;
}

std::string AnsiFromNativePath(std::string_view native, int folder) {
  // ASCII is its own UTF-8 and its own Windows-1252, and has no twin: most names of a listing.
  if (IsAscii(native))
    return std::string(native);
  return EachPart(native, [&](std::string_view part, std::string &parent) {
    bool owned = IsUtf8(part) || !Names(folder, parent + NativeText(part));
    parent += std::string(part) + '/';
    if (!owned)
      return QuestionForm(part);
    return IsUtf8(part) ? AnsiFromUtf8(part) : std::string(part);
  });
}

std::filesystem::path PathFromAnsi(const std::string &text) {
  return std::filesystem::path(NativePath(text));
}

std::string AnsiFromPath(const std::filesystem::path &path) {
  return AnsiFromNativePath(path.native());
}

bool AnsiPathFromArgument(const std::string &word, std::string &ansi) {
  // As the environment is read: a name typed in bytes of Windows-1252 reaches the file that an
  // earlier build wrote, or the UTF-8 one of that name.
  ansi = AnsiFromNativeText(word);
  // The conversion only ever puts a "?" in place of what has no ANSI name.
  return std::count(ansi.begin(), ansi.end(), '?') == std::count(word.begin(), word.end(), '?');
}
