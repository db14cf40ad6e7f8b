// Whole-file helpers for tests.
#include "tests/support/file_util.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

// Reads and writes whole files as raw bytes, throwing when a file cannot be opened or written.
std::string ReadWholeFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    throw std::runtime_error("cannot read " + path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteWholeFile(const std::string &path, const std::string &bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open leaves the stream in a failed state, so this check catches that too.
  if (!out)
    throw std::runtime_error("cannot write " + path);
}

bool FileExists(const std::string &path) {
  // With an error code, exists returns false on failure instead of throwing.
  std::error_code error;
  return std::filesystem::exists(path, error);
}
