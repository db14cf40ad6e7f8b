// The floor of the write modes: the least a program must do to write what a HotSync wrote, as
// durably as the handheld's store and the snapshot keep it. For each file of a list (its size and
// its path below the run's trees) it writes that many bytes to the same path below a folder of
// its own, forces the file to the disk and then its folder, once per file, as the stand-in's
// store does for each database it replaces. Folders that are missing are made on the way, as
// the HotSync makes them, and are not forced. Prints the number of files and bytes written.
//   bench_write_floor LIST FOLDER
// LIST holds one "SIZE PATH" line per file (as find -printf '%s %P\n' writes it); FOLDER exists.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Makes every missing folder of path (up to its last separator) below root.
bool MakeFolders(const std::string &root, const std::string &path) {
  for (size_t at = path.find('/'); at != std::string::npos; at = path.find('/', at + 1)) {
    std::string folder = root + "/" + path.substr(0, at);
    if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST)
      return false;
  }
  return true;
}

// Forces the folder at path to the disk.
bool ForceFolder(const std::string &path) {
  int folder = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0)
    return false;
  bool forced = fsync(folder) == 0;
  return close(folder) == 0 && forced;
}

// Writes size bytes to path, forced to the disk, then forces its folder.
bool WriteForced(const std::string &path, size_t size, const std::vector<char> &bytes) {
  int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (file < 0)
    return false;
  size_t done = 0;
  while (done < size) {
    size_t step = size - done < bytes.size() ? size - done : bytes.size();
    ssize_t wrote = write(file, bytes.data(), step);
    if (wrote <= 0) {
      close(file);
      return false;
    }
    done += static_cast<size_t>(wrote);
  }
  bool forced = fsync(file) == 0;
  if (close(file) != 0 || !forced)
    return false;
  size_t separator = path.rfind('/');
  return ForceFolder(separator == std::string::npos ? "." : path.substr(0, separator));
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench_write_floor LIST FOLDER\n");
    return 2;
  }
  std::FILE *list = std::fopen(argv[1], "r");
  if (list == nullptr) {
    std::fprintf(stderr, "bench_write_floor: cannot read %s\n", argv[1]);
    return 2;
  }
  const std::string root = argv[2];
  const std::vector<char> bytes(65536, 'x');
  unsigned long long files = 0, total = 0;
  char line[4096];
  while (std::fgets(line, sizeof line, list) != nullptr) {
    char *end = nullptr;
    unsigned long long size = std::strtoull(line, &end, 10);
    if (end == line || *end != ' ')
      continue;
    std::string path = end + 1;
    while (!path.empty() && (path.back() == '\n' || path.back() == '\r'))
      path.pop_back();
    if (!MakeFolders(root, path) || !WriteForced(root + "/" + path, size, bytes)) {
      std::fprintf(stderr, "bench_write_floor: cannot write %s\n", path.c_str());
      return 1;
    }
    ++files;
    total += size;
  }
  std::fclose(list);
  std::printf("%llu files, %llu bytes\n", files, total);
  return 0;
}
