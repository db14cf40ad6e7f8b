// Big-endian numbers in byte strings, as .pdb files and journals hold them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace palm {

// The `width`-byte number at `offset`; the caller keeps offset + width within bytes.
inline uint32_t GetBig(std::string_view bytes, size_t offset, size_t width) {
  uint32_t value = 0;
  for (size_t i = 0; i < width; ++i)
    value = value << 8 | uint8_t(bytes[offset + i]);
  return value;
}

// Appends `value` as `width` bytes, most significant first.
inline void PutBig(std::string &bytes, uint32_t value, size_t width) {
  for (size_t i = width; i-- > 0;)
    bytes.push_back(char(uint8_t(value >> (8 * i))));
}

} // namespace palm
