// The file-name escape of category and bookmark names, and its reverse.
//
// The same rules hold on every build, so that a Favorites folder written on one reads the same
// on the other and no name the handheld sends can reach a file or folder other than its own.
#include "conduit/desktop/file_name.h"

#include <cstring>
#include <new>

#include "platform/device_names.h"

namespace {

constexpr const char *kReservedCharacters = "\"%*/:<>?\\|";

bool IsReservedCharacter(char c) {
  return c != '\0' && std::strchr(kReservedCharacters, c);
}

bool IsDroppedAtEnd(char c) {
  return c == '.' || c == ' ';
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// The escape itself; escapeTrailing adds the folder rule for a last dot or blank, and the bits
// of variant escape the characters at their positions as well.
std::unique_ptr<char[]> Encode(const char *name, bool escapeTrailing, unsigned variant) {
  static constexpr char kHex[] = "0123456789abcdef";
  size_t length = std::strlen(name);
  bool escapeFirst = IsWindowsDeviceName(name);
  auto mustEscape = [&](size_t i) {
    return IsReservedCharacter(name[i]) || (i == 0 && escapeFirst) ||
           (escapeTrailing && i + 1 == length && IsDroppedAtEnd(name[i])) ||
           (i < kVariantPositions && (variant >> i & 1u) != 0);
  };

  size_t size = length == 0 ? 4 : length + 1;
  for (size_t i = 0; i < length; ++i) {
    if (mustEscape(i))
      size += 2;
  }
  std::unique_ptr<char[]> encoded(new (std::nothrow) char[size]);
  if (!encoded)
    return nullptr;
  if (length == 0) {
    std::memcpy(encoded.get(), "%00", 4);
    return encoded;
  }
  char *out = encoded.get();
  for (size_t i = 0; i < length; ++i) {
    if (!mustEscape(i)) {
      *out++ = name[i];
      continue;
    }
    unsigned char c = static_cast<unsigned char>(name[i]);
    *out++ = '%';
    *out++ = kHex[c >> 4];
    *out++ = kHex[c & 0x0F];
  }
  *out = '\0';
  return encoded;
}

} // namespace

std::unique_ptr<char[]> EncodeFileName(const char *name) {
  return Encode(name, false, 0);
}

unsigned FileNameVariantCount(const char *name) {
  size_t positions = std::strlen(name);
  return 1u << (positions < kVariantPositions ? positions : kVariantPositions);
}

std::unique_ptr<char[]> EncodeFileNameVariant(const char *name, unsigned variant) {
  return Encode(name, false, variant);
}

std::unique_ptr<char[]> EncodeFolderName(const char *name) {
  return Encode(name, true, 0);
}

std::unique_ptr<char[]> DecodeFileName(const char *name) {
  size_t length = std::strlen(name);
  std::unique_ptr<char[]> decoded(new (std::nothrow) char[length + 1]);
  if (!decoded)
    return nullptr;
  char *out = decoded.get();
  for (size_t i = 0; i < length; ++i) {
    if (name[i] != '%') {
      *out++ = name[i];
      continue;
    }
    int high = i + 1 < length ? HexDigitValue(name[i + 1]) : -1;
    int low = i + 2 < length ? HexDigitValue(name[i + 2]) : -1;
    if (high < 0 || low < 0) {
      // Not an escape of ours: the "%" and up to two characters after it stay as they are.
      size_t kept = i + 3 <= length ? 3 : length - i;
      std::memcpy(out, name + i, kept);
      out += kept;
      i += kept - 1;
      continue;
    }
    *out++ = static_cast<char>(high * 16 + low);
    i += 2;
  }
  *out = '\0';
  return decoded;
}
