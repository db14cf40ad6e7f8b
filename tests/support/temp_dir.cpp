// Temporary folders for tests.
#include "tests/support/temp_dir.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <stdexcept>

#include "platform/path.h"

namespace fs = std::filesystem;

TempDir::TempDir() {
  // Shared by all TempDir objects and atomic, so those made at the same moment, even on several
  // threads, still get different numbers.
  static std::atomic<unsigned> counter{0};
  auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path candidate = fs::temp_directory_path() / ("webtray-test-" + std::to_string(stamp) +
                                                      "-" + std::to_string(counter++));
    std::error_code error;
    // False also when the folder already exists, so an existing one is never adopted; the next
    // attempt takes a new number.
    if (fs::create_directory(candidate, error)) {
      path_ = candidate.string();
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary folder");
}

TempDir::~TempDir() {
  // Errors are collected here rather than thrown, since an exception leaving a destructor would
  // end the test program. A folder that cannot be removed stays behind.
  std::error_code error;
  // Files a test made read-only would stop the removal on POSIX.
  for (auto it = fs::recursive_directory_iterator(path_, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error))
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
  fs::remove_all(path_, error);
}

std::string TempDir::operator/(const std::string &name) const {
  return path_ + kPathSeparator + name;
}

std::string TempDir::withSeparator() const {
  return path_ + kPathSeparator;
}
