// The .pdb files that a sound reader refuses, and sound ones of every layout, shared by the
// tests of the format and of the store that opens a file by its start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "palm/pdb_file.h"
#include "tests/palm/sample_database.h"

inline uint32_t Big(const std::string &bytes, size_t offset, size_t width) {
  uint32_t value = 0;
  for (size_t i = 0; i < width; ++i)
    value = value << 8 | uint8_t(bytes[offset + i]);
  return value;
}

inline void PutBig(std::string &bytes, size_t offset, uint32_t value, size_t width) {
  for (size_t i = 0; i < width; ++i)
    bytes[offset + i] = char(uint8_t(value >> (8 * (width - 1 - i))));
}

// The sample's bytes with `more` bytes of padding after the record list (fewer when negative),
// every offset moved along.
inline std::string WithPadding(int more) {
  std::string bytes = palm::FormatPdb(SampleDatabase());
  if (more > 0)
    bytes.insert(104, size_t(more), '\0');
  else
    bytes.erase(104 + more, size_t(-more));
  for (size_t entry : {52, 56, 78, 86, 94})
    PutBig(bytes, entry, uint32_t(int(Big(bytes, entry, 4)) + more), 4);
  return bytes;
}

// A database of no records and no blocks, `size` bytes long (80 as written).
inline std::string EmptyFileOf(size_t size) {
  palm::Database empty;
  empty.name = "E";
  std::string bytes = palm::FormatPdb(empty);
  bytes.resize(size, '\0');
  return bytes;
}

struct PdbFileCase {
  const char *what;
  std::string bytes;
};

// Every file whose bytes do not all belong to one piece, or that is otherwise no sound .pdb.
inline std::vector<PdbFileCase> MalformedPdbFiles() {
  // The sample: header, list of 3 entries at 78, padding at 102, app-info at 104 (8 bytes),
  // sort-info at 112 (4), records at 116 (5), 121 (0) and 121 (9), 130 bytes in all.
  const std::string sound = palm::FormatPdb(SampleDatabase());
  auto changed = [&](size_t offset, uint32_t value, size_t width) {
    std::string bytes = sound;
    PutBig(bytes, offset, value, width);
    return bytes;
  };
  palm::Database noBlocks = SampleDatabase("NoBlocks");
  noBlocks.appInfo.clear();
  noBlocks.sortInfo.clear();
  const std::string recordsOnly = palm::FormatPdb(noBlocks);
  auto recordsOnlyCounting = [&](uint32_t count) {
    std::string bytes = recordsOnly;
    PutBig(bytes, 76, count, 2);
    return bytes;
  };
  std::string nameWithoutNul = sound;
  nameWithoutNul.replace(0, 32, std::string(32, 'N'));
  return {
      {"empty file", ""},
      {"shorter than the header", sound.substr(0, 77)},
      {"name without a NUL", nameWithoutNul},
      {"resource database", changed(32, 0x0109, 2)},
      {"record list continued elsewhere", changed(72, 200, 4)},
      {"record list past the end", changed(76, 2000, 2)},
      {"record count past a header-only file",
       [] {
         std::string bytes = EmptyFileOf(78);
         bytes[77] = 1;
         return bytes;
       }()},
      {"record count lowered to 0", changed(76, 0, 2)},
      {"record count lowered by one", changed(76, 2, 2)},
      {"record count lowered to 0, no blocks", recordsOnlyCounting(0)},
      {"record count lowered by one, no blocks", recordsOnlyCounting(2)},
      {"one byte of padding", WithPadding(-1)},
      {"three bytes of padding", WithPadding(1)},
      {"ten bytes of padding", WithPadding(8)},
      {"no pieces and one byte after the list", EmptyFileOf(79)},
      {"no pieces and three bytes after the list", EmptyFileOf(81)},
      {"record data past the end", changed(94, uint32_t(sound.size() + 1), 4)},
      {"record data far past the end", changed(94, 0xFFFFFFFF, 4)},
      {"record data out of order", changed(78, 122, 4)},
      {"record data inside the header", changed(78, 10, 4)},
      {"record data inside the record list", changed(78, 90, 4)},
      {"record data before the sort-info", changed(78, 110, 4)},
      {"last record moved back before the one of no bytes", changed(94, 118, 4)},
      {"app-info inside the record list", changed(52, 80, 4)},
      {"app-info past the end", changed(52, 0x7FFFFFFF, 4)},
      {"app-info after the records", changed(52, 120, 4)},
      {"sort-info before app-info", changed(56, 103, 4)},
      {"sort-info inside the record list", changed(56, 90, 4)},
      {"sort-info past the end", changed(56, uint32_t(sound.size() + 1), 4)},
      {"sort-info after the records", changed(56, 125, 4)},
      {"unique id 0", changed(83, 0, 3)},
      {"two records with one unique id", changed(91, 1, 3)},
  };
}

// Sound files with padding of 0 or 2 bytes, with pieces or without.
inline std::vector<std::string> SoundPdbFilesOfEveryPadding() {
  return {WithPadding(-2), palm::FormatPdb(SampleDatabase()), EmptyFileOf(78), EmptyFileOf(80)};
}
