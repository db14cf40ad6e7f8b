// Reading and writing the Palm database file (.pdb): big-endian header, record list, blocks.
#include "palm/pdb_file.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "palm/big_endian.h"
#include "palm/errors.h"
#include "platform/clock.h"

namespace palm {
namespace {

// Turns the bytes of a .pdb file into a Database and back, and lets a reader look up single
// records from the header and record list alone. CheckPdbStart is the gate: it proves that the
// offsets are in order and inside the file. PdbListedRecord and ParsePdb subtract neighbouring
// offsets without checking them again, so they depend on that check having passed. ParsePdb runs
// it itself; other callers of PdbRecordCount, PdbName and PdbListedRecord must do so first.
// FormatPdb lays the pieces out in the order the check demands.
constexpr size_t kHeaderSize = kPdbHeaderSize;
constexpr size_t kRecordEntrySize = 8;
constexpr size_t kPaddingSize = 2;
constexpr size_t kNameField = 32;
// The header's attribute bit of a database whose records are resources, listed in 10-byte
// entries.
constexpr uint16_t kResourceDatabase = 0x0001;

// The file offset at which record `index`'s bytes start, as the record list says.
uint32_t RecordOffset(std::string_view start, size_t index) {
  return GetBig(start, kHeaderSize + index * kRecordEntrySize, 4);
}

} // namespace

size_t PdbStartSize(std::string_view header) {
  if (header.size() < kHeaderSize)
    return kHeaderSize;
  // The count has two bytes, so the result is at most 78 + 65535 * 8 = 524358; three records give
  // 102.
  return kHeaderSize + GetBig(header, 76, 2) * kRecordEntrySize;
}

int32_t CheckPdbStart(std::string_view start, uint64_t fileSize, std::string *why) {
  if (fileSize < kHeaderSize) {
    *why = "file shorter than its 78-byte header";
    return kErrMalformedFile;
  }
  // With no NUL at all find returns npos, the largest size_t, so this one test refuses that too.
  // The last place accepted is byte 31, after a name of 31 characters.
  if (start.find('\0') >= kNameField) {
    *why = "database name without a NUL in its 32 bytes";
    return kErrMalformedFile;
  }
  uint16_t attributes = uint16_t(GetBig(start, 32, 2));
  if (attributes & kResourceDatabase) {
    *why = "a resource database, whose record list this reader does not read";
    return kErrMalformedFile;
  }
  if (GetBig(start, 72, 4) != 0) {
    *why = "record list continued elsewhere in the file (next record list " +
           std::to_string(GetBig(start, 72, 4)) + ")";
    return kErrMalformedFile;
  }
  size_t count = PdbRecordCount(start);
  size_t listEnd = PdbStartSize(start);
  if (listEnd > fileSize) {
    *why = "record list runs past the end of the file";
    return kErrMalformedFile;
  }

  // Every byte belongs to one piece: each starts where the one before it ends at the earliest,
  // the last one runs to the end of the file, and the first follows the list and its padding.
  uint64_t previous = listEnd;
  // Stays empty until a piece is met, so a file without pieces can be told apart below.
  std::optional<uint64_t> first;
  auto follows = [&](uint64_t at) {
    // An offset equal to the previous one passes: that is how a piece of no bytes looks.
    if (at < previous || at > fileSize) {
      *why = "data offset " + std::to_string(at) + " outside the file or out of order";
      return false;
    }
    first = first.value_or(at);
    previous = at;
    return true;
  };
  // The app-info and sort-info offsets come first because their blocks lie before the records; 0
  // means that the block is absent.
  for (size_t field : {52, 56})
    if (uint32_t offset = GetBig(start, field, 4); offset != 0 && !follows(offset))
      return kErrMalformedFile;
  for (size_t i = 0; i < count; ++i)
    if (!follows(RecordOffset(start, i)))
      return kErrMalformedFile;
  // Cannot wrap below zero, since listEnd is within the file and follows() refused anything before
  // it. With three records the list ends at 102, so a first piece at 104 gives a gap of 2.
  uint64_t gap = first.value_or(fileSize) - listEnd;
  if (gap != 0 && gap != kPaddingSize) {
    *why = "padding of " + std::to_string(gap) + (gap == 1 ? " byte" : " bytes") +
           " after the record list of " + std::to_string(count) +
           " records, where only 0 or 2 may be";
    return kErrMalformedFile;
  }

  std::vector<uint32_t> ids;
  ids.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    // Safe to compute only now: the size inside is a difference of offsets whose order was checked
    // above.
    uint32_t id = PdbListedRecord(start, fileSize, i).uniqueId;
    if (id == 0) {
      *why = "record " + std::to_string(i) + " has unique id 0";
      return kErrMalformedFile;
    }
    ids.push_back(id);
  }
  // Sorted, two records with one unique id stand side by side.
  std::sort(ids.begin(), ids.end());
  if (auto twice = std::adjacent_find(ids.begin(), ids.end()); twice != ids.end()) {
    *why = "two records with unique id " + std::to_string(*twice);
    return kErrMalformedFile;
  }
  return kOk;
}

size_t PdbRecordCount(std::string_view start) {
  return GetBig(start, 76, 2);
}

std::string PdbName(std::string_view start) {
  return std::string(start.substr(0, start.find('\0')));
}

// An entry is the offset (4 bytes), the attributes (1) and the unique id (3). No size is stored,
// so it is taken from where the next record starts, or from the end of the file for the last one.
// Offsets 104, 104 and 110 in a file of 150 bytes give sizes 0, 6 and 40.
ListedRecord PdbListedRecord(std::string_view start, uint64_t fileSize, size_t index) {
  size_t entry = kHeaderSize + index * kRecordEntrySize;
  ListedRecord record;
  record.attributes = uint8_t(start[entry + 4]);
  record.uniqueId = GetBig(start, entry + 5, 3);
  record.offset = RecordOffset(start, index);
  uint64_t end = index + 1 < PdbRecordCount(start) ? RecordOffset(start, index + 1) : fileSize;
  record.size = end - record.offset;
  return record;
}

int32_t ParsePdb(const std::string &bytes, Database *database, std::string *why) {
  // Must come before any other read: the fixed offsets and the substr calls below rely on it.
  if (int32_t result = CheckPdbStart(bytes, bytes.size(), why); result != kOk)
    return result;
  size_t count = PdbRecordCount(bytes);
  // Filled aside and moved out at the end, so *database never holds half a file.
  Database parsed;
  parsed.name = PdbName(bytes);
  parsed.attributes = uint16_t(GetBig(bytes, 32, 2));
  parsed.version = uint16_t(GetBig(bytes, 34, 2));
  parsed.creationDate = GetBig(bytes, 36, 4);
  parsed.modificationDate = GetBig(bytes, 40, 4);
  parsed.backupDate = GetBig(bytes, 44, 4);
  parsed.modificationNumber = GetBig(bytes, 48, 4);
  // Each block runs to the next piece: the sort-info after the app-info, then the records.
  size_t records = count != 0 ? RecordOffset(bytes, 0) : bytes.size();
  uint32_t appInfo = GetBig(bytes, 52, 4), sortInfo = GetBig(bytes, 56, 4);
  if (appInfo != 0)
    parsed.appInfo = bytes.substr(appInfo, (sortInfo != 0 ? sortInfo : records) - appInfo);
  if (sortInfo != 0)
    parsed.sortInfo = bytes.substr(sortInfo, records - sortInfo);
  parsed.type = GetBig(bytes, 60, 4);
  parsed.creator = GetBig(bytes, 64, 4);
  parsed.uniqueIdSeed = GetBig(bytes, 68, 4);
  parsed.records.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    ListedRecord listed = PdbListedRecord(bytes, bytes.size(), i);
    parsed.records.push_back({listed.uniqueId, listed.attributes,
                              bytes.substr(size_t(listed.offset), size_t(listed.size))});
  }
  *database = std::move(parsed);
  return kOk;
}

std::string FormatPdb(const Database &database) {
  size_t count = database.records.size();
  // Follows the position of the next piece as the sizes are added. Two records and 10 bytes of
  // app-info without sort-info: the app-info is at 78 + 16 + 2 = 96, the first record at 106.
  size_t offset = kHeaderSize + count * kRecordEntrySize + kPaddingSize;
  // An empty block gets offset 0, which ParsePdb takes as absent and reads back as an empty
  // string.
  size_t appInfo = database.appInfo.empty() ? 0 : offset;
  offset += database.appInfo.size();
  size_t sortInfo = database.sortInfo.empty() ? 0 : offset;
  offset += database.sortInfo.size();

  // Cut to 31 characters and then filled to 32, so at least one NUL follows the name, as
  // CheckPdbStart requires.
  std::string bytes = database.name.substr(0, kNameField - 1);
  bytes.resize(kNameField, '\0');
  PutBig(bytes, database.attributes, 2);
  PutBig(bytes, database.version, 2);
  PutBig(bytes, database.creationDate, 4);
  PutBig(bytes, database.modificationDate, 4);
  PutBig(bytes, database.backupDate, 4);
  PutBig(bytes, database.modificationNumber, 4);
  PutBig(bytes, uint32_t(appInfo), 4);
  PutBig(bytes, uint32_t(sortInfo), 4);
  PutBig(bytes, database.type, 4);
  PutBig(bytes, database.creator, 4);
  PutBig(bytes, database.uniqueIdSeed, 4);
  // The next record list, at byte 72: CheckPdbStart refuses anything but 0 here.
  PutBig(bytes, 0, 4);
  PutBig(bytes, uint32_t(count), 2);
  for (const Record &record : database.records) {
    PutBig(bytes, uint32_t(offset), 4);
    PutBig(bytes, record.attributes, 1);
    PutBig(bytes, record.uniqueId, 3);
    offset += record.data.size();
  }
  PutBig(bytes, 0, kPaddingSize);
  // The pieces must follow in the order in which their offsets were counted above.
  bytes += database.appInfo;
  bytes += database.sortInfo;
  for (const Record &record : database.records)
    bytes += record.data;
  return bytes;
}

uint32_t PalmNow() {
  return uint32_t(CurrentTime()) + kSecondsFrom1904To1970;
}

} // namespace palm
