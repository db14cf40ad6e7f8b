// A text file with CRLF line ends on every platform.
#include "conduit/state/text_file.h"

#if defined(_WIN32)
#include <share.h>
#endif

bool TextFile::open(const char *path, Mode mode) {
  close();
  failed_ = false;
  switch (mode) {
  case Mode::Read:
    file_ = std::fopen(path, "rb");
    break;
  case Mode::Write:
    file_ = std::fopen(path, "wb");
    break;
  case Mode::WriteExclusive:
#if defined(_WIN32)
    file_ = _fsopen(path, "wb", _SH_DENYRW);
#else
    file_ = std::fopen(path, "wb");
#endif
    break;
  }
  if (file_ != nullptr)
    path_ = path;
  return file_ != nullptr;
}

void TextFile::close() {
  if (file_ == nullptr)
    return;
  std::fclose(file_);
  file_ = nullptr;
  path_.clear();
}

bool TextFile::write(const char *text) {
  if (file_ == nullptr)
    return false;
  for (const char *p = text; *p; ++p) {
    if (*p == '\n' && std::fputc('\r', file_) == EOF)
      failed_ = true;
    if (std::fputc(static_cast<unsigned char>(*p), file_) == EOF)
      failed_ = true;
  }
  if (std::fflush(file_) != 0)
    failed_ = true;
  return !failed_;
}

bool TextFile::readLine(std::string &line) {
  line.clear();
  if (file_ == nullptr)
    return false;
  int c = std::fgetc(file_);
  if (c == EOF)
    return false;
  for (; c != EOF && c != '\n'; c = std::fgetc(file_))
    line.push_back(static_cast<char>(c));
  if (!line.empty() && line.back() == '\r')
    line.pop_back();
  return true;
}

bool TextFile::atEnd() {
  if (file_ == nullptr)
    return true;
  int c = std::fgetc(file_);
  if (c == EOF)
    return true;
  std::ungetc(c, file_);
  return false;
}
