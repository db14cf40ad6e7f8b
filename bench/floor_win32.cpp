// The floor of the benchmarks on Windows: what bench_floor does, through the calls a Windows
// program makes, so that the Windows build under wine is measured against a program that runs
// under the same wine. It lists the folder and its direct subfolders with FindFirstFileA and
// FindNextFileA and reads the URL line of every shortcut with CreateFileA and ReadFile. Prints
// the number of URLs read.
//   bench_floor.exe FOLDER
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

bool EndsWithUrl(const char *name) {
  size_t length = std::strlen(name);
  return length >= 4 && _stricmp(name + length - 4, ".url") == 0;
}

// Reads the URL= line of the shortcut at path into url; false when it has none.
bool ReadUrl(const std::string &path, std::string &url) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return false;
  char buffer[4096];
  DWORD got = 0;
  BOOL read = ReadFile(file, buffer, sizeof buffer, &got, nullptr);
  CloseHandle(file);
  if (!read || got == 0)
    return false;
  std::string_view text(buffer, got);
  size_t key = text.find("URL=");
  if (key == std::string_view::npos)
    return false;
  size_t end = text.find_first_of("\r\n", key);
  url.assign(text.substr(key + 4, end == std::string_view::npos ? end : end - key - 4));
  return true;
}

// Reads every shortcut of folder, and of its subfolders when depth allows; counts the URLs.
long ReadFolder(const std::string &folder, int depth) {
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE)
    return 0;
  long urls = 0;
  std::string url;
  do {
    if (found.cFileName[0] == '.')
      continue;
    std::string path = folder + "\\" + found.cFileName;
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      if (depth > 0)
        urls += ReadFolder(path, depth - 1);
    } else if (EndsWithUrl(found.cFileName) && ReadUrl(path, url)) {
      ++urls;
    }
  } while (FindNextFileA(find, &found));
  FindClose(find);
  return urls;
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bench_floor FOLDER\n");
    return 2;
  }
  std::printf("%ld\n", ReadFolder(argv[1], 1));
  return 0;
}
