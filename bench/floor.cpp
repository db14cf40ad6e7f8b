// The floor of the benchmarks: the least a program must do to see a Favorites folder, listing
// the folder and its direct subfolders and reading the URL line of every shortcut. A HotSync
// that finds nothing changed is measured against it. Prints the number of URLs read.
//   bench_floor FOLDER
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

bool EndsWith(const char *name, const char *suffix) {
  size_t length = std::strlen(name), suffixLength = std::strlen(suffix);
  return length >= suffixLength && std::strcmp(name + length - suffixLength, suffix) == 0;
}

// Reads the URL= line of the shortcut at path into url; false when it has none.
bool ReadUrl(const std::string &path, std::string &url) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return false;
  char buffer[4096];
  ssize_t got = read(fd, buffer, sizeof buffer);
  close(fd);
  if (got <= 0)
    return false;
  std::string_view text(buffer, static_cast<size_t>(got));
  size_t key = text.find("URL=");
  if (key == std::string_view::npos)
    return false;
  size_t end = text.find_first_of("\r\n", key);
  url.assign(text.substr(key + 4, end == std::string_view::npos ? end : end - key - 4));
  return true;
}

// Reads every shortcut of folder, and of its subfolders when depth allows; counts the URLs.
long ReadFolder(const std::string &folder, int depth) {
  DIR *directory = opendir(folder.c_str());
  if (directory == nullptr)
    return 0;
  long urls = 0;
  std::string url;
  while (const dirent *entry = readdir(directory)) {
    if (entry->d_name[0] == '.')
      continue;
    std::string path = folder + "/" + entry->d_name;
    if (entry->d_type == DT_DIR && depth > 0)
      urls += ReadFolder(path, depth - 1);
    else if (EndsWith(entry->d_name, ".url") && ReadUrl(path, url))
      ++urls;
  }
  closedir(directory);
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
