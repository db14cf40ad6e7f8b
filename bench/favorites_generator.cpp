// Writes a Favorites folder of a chosen size for the benchmarks: N Internet shortcuts spread
// over folders of a chosen size, names and URLs drawn from a fixed seed so that every run
// writes the same tree. Prints the bytes of the names and URLs, the measure of the run's data.
//   bench_favorites FOLDER BOOKMARKS PER_FOLDER [SEED]
// FOLDER must not exist yet. The handheld that matches it is the one a first HotSync writes.
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// A small linear congruential generator: the same seed gives the same tree on every machine.
class Draw {
public:
  explicit Draw(uint32_t seed) : state_(seed) {}
  // A number from 0 to bound - 1.
  uint32_t below(uint32_t bound) {
    state_ = state_ * 1103515245u + 12345u;
    return (state_ >> 8) % bound;
  }

private:
  uint32_t state_;
};

std::string Letters(Draw &draw, size_t length) {
  std::string text;
  for (size_t i = 0; i < length; ++i)
    text += static_cast<char>('a' + draw.below(26));
  return text;
}

// A URL of 40 to 120 characters.
std::string DrawUrl(Draw &draw) {
  std::string url = "https://www." + Letters(draw, 4 + draw.below(8)) + ".example/";
  size_t length = 40 + draw.below(81);
  while (url.size() < length)
    url += Letters(draw, 1 + draw.below(9)) + "/";
  url.resize(length);
  return url;
}

bool WriteShortcut(const std::string &path, const std::string &url) {
  std::FILE *file = std::fopen(path.c_str(), "wb");
  if (file == nullptr)
    return false;
  std::string text = "[InternetShortcut]\r\nURL=" + url + "\r\n";
  bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && written;
}

} // namespace

int main(int argc, char **argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: bench_favorites FOLDER BOOKMARKS PER_FOLDER [SEED]\n");
    return 2;
  }
  std::string root = argv[1];
  long bookmarks = std::atol(argv[2]);
  long perFolder = std::atol(argv[3]);
  Draw draw(argc > 4 ? static_cast<uint32_t>(std::atol(argv[4])) : 1u);
  if (bookmarks < 0 || perFolder <= 0 || mkdir(root.c_str(), 0777) != 0) {
    std::fprintf(stderr, "bench_favorites: cannot make %s\n", root.c_str());
    return 2;
  }
  unsigned long long textBytes = 0;
  std::string folder;
  for (long i = 0; i < bookmarks; ++i) {
    if (i % perFolder == 0) {
      char name[32];
      std::snprintf(name, sizeof name, "Folder %04ld", i / perFolder);
      folder = root + "/" + name;
      if (mkdir(folder.c_str(), 0777) != 0) {
        std::fprintf(stderr, "bench_favorites: cannot make %s\n", folder.c_str());
        return 1;
      }
      textBytes += std::string(name).size();
    }
    char number[24];
    std::snprintf(number, sizeof number, "%06ld", i);
    std::string name = "Bookmark " + std::string(number) + " " + Letters(draw, 4 + draw.below(12));
    std::string url = DrawUrl(draw);
    if (!WriteShortcut(folder + "/" + name + ".url", url)) {
      std::fprintf(stderr, "bench_favorites: cannot write %s\n", name.c_str());
      return 1;
    }
    textBytes += name.size() + url.size();
  }
  std::printf("%llu\n", textBytes);
  return 0;
}
