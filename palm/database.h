// One handheld record database as the store keeps it: the header fields, the app-info and
// sort-info blocks (kept unchanged) and the records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace palm {

// Record attribute bits; the low four bits are the record's category.
constexpr uint8_t kRecordDeleted = 0x80;
constexpr uint8_t kRecordDirty = 0x40;
constexpr uint8_t kRecordBusy = 0x20;
constexpr uint8_t kRecordSecret = 0x10;

// Unique ids are 24 bits and never 0.
constexpr uint32_t kMaxUniqueId = 0xFFFFFF;
// A database holds at most this many records (the file's record count is 16 bits).
constexpr size_t kMaxRecords = 0xFFFF;
// A database name holds at most 31 characters (32 bytes with its NUL).
constexpr size_t kMaxNameLength = 31;

// Seconds between 1904-01-01 and 1970-01-01: dates are kept as seconds since 1904.
constexpr uint32_t kSecondsFrom1904To1970 = 2082844800u;

struct Record {
  uint32_t uniqueId = 0;
  uint8_t attributes = 0;
  std::string data; // the record's bytes
};

struct Database {
  std::string name;
  uint16_t attributes = 0;
  uint16_t version = 0;
  uint32_t creationDate = 0;     // seconds since 1904 (a file may hold seconds since 1970)
  uint32_t modificationDate = 0; // same unit
  uint32_t backupDate = 0;       // same unit; 0 for never
  uint32_t modificationNumber = 0;
  uint32_t type = 0;    // four-character code, first character most significant
  uint32_t creator = 0; // likewise
  uint32_t uniqueIdSeed = 0;
  std::string appInfo;  // bytes; empty for none
  std::string sortInfo; // bytes; empty for none
  std::vector<Record> records;

  bool operator==(const Database &) const = default;
};

inline bool operator==(const Record &a, const Record &b) {
  return a.uniqueId == b.uniqueId && a.attributes == b.attributes && a.data == b.data;
}

} // namespace palm
