// Reading and writing the Palm database file (.pdb): big-endian header, record list, blocks.
#include "palm/pdb_file.h"

#include <algorithm>
#include <vector>

#include "palm/big_endian.h"
#include "palm/errors.h"
#include "platform/clock.h"

namespace palm {
namespace {

constexpr size_t kHeaderSize = 78;
constexpr size_t kRecordEntrySize = 8;
constexpr size_t kPaddingSize = 2;
constexpr size_t kNameField = 32;
// The header's attribute bit of a database whose records are resources, listed in 10-byte
// entries.
constexpr uint16_t kResourceDatabase = 0x0001;

// The file offsets at which the present pieces start, in file order: app-info, sort-info
// (each when its offset is nonzero), then the records. A piece's bytes run to the next start,
// the last one's to the end of the file.
std::vector<size_t> PieceStarts(const std::string &bytes, size_t count) {
  std::vector<size_t> starts;
  for (size_t field : {52, 56})
    if (uint32_t offset = GetBig(bytes, field, 4); offset != 0)
      starts.push_back(offset);
  for (size_t i = 0; i < count; ++i)
    starts.push_back(GetBig(bytes, kHeaderSize + i * kRecordEntrySize, 4));
  return starts;
}

} // namespace

int32_t ParsePdb(const std::string &bytes, Database *database, std::string *why) {
  if (bytes.size() < kHeaderSize) {
    *why = "file shorter than its 78-byte header";
    return kErrMalformedFile;
  }
  size_t nameLength = bytes.find('\0');
  if (nameLength >= kNameField) {
    *why = "database name without a NUL in its 32 bytes";
    return kErrMalformedFile;
  }
  uint16_t attributes = uint16_t(GetBig(bytes, 32, 2));
  if (attributes & kResourceDatabase) {
    *why = "a resource database, whose record list this reader does not read";
    return kErrMalformedFile;
  }
  if (GetBig(bytes, 72, 4) != 0) {
    *why = "record list continued elsewhere in the file (next record list " +
           std::to_string(GetBig(bytes, 72, 4)) + ")";
    return kErrMalformedFile;
  }
  size_t count = GetBig(bytes, 76, 2);
  size_t listEnd = kHeaderSize + count * kRecordEntrySize;
  if (listEnd > bytes.size()) {
    *why = "record list runs past the end of the file";
    return kErrMalformedFile;
  }

  // Every byte belongs to one piece: each starts where the one before it ends at the earliest,
  // the last one runs to the end of the file, and the first follows the list and its padding.
  std::vector<size_t> starts = PieceStarts(bytes, count);
  size_t previous = listEnd;
  for (size_t start : starts) {
    if (start < previous || start > bytes.size()) {
      *why = "data offset " + std::to_string(start) + " outside the file or out of order";
      return kErrMalformedFile;
    }
    previous = start;
  }
  size_t gap = (starts.empty() ? bytes.size() : starts.front()) - listEnd;
  if (gap != 0 && gap != kPaddingSize) {
    *why = "padding of " + std::to_string(gap) + (gap == 1 ? " byte" : " bytes") +
           " after the record list of " + std::to_string(count) +
           " records, where only 0 or 2 may be";
    return kErrMalformedFile;
  }
  starts.push_back(bytes.size());
  auto piece = [&](size_t k) { return bytes.substr(starts[k], starts[k + 1] - starts[k]); };

  Database parsed;
  parsed.records.reserve(count);
  std::vector<uint32_t> ids;
  ids.reserve(count);
  size_t k = 0;
  parsed.name = bytes.substr(0, nameLength);
  parsed.attributes = uint16_t(GetBig(bytes, 32, 2));
  parsed.version = uint16_t(GetBig(bytes, 34, 2));
  parsed.creationDate = GetBig(bytes, 36, 4);
  parsed.modificationDate = GetBig(bytes, 40, 4);
  parsed.backupDate = GetBig(bytes, 44, 4);
  parsed.modificationNumber = GetBig(bytes, 48, 4);
  if (GetBig(bytes, 52, 4) != 0)
    parsed.appInfo = piece(k++);
  if (GetBig(bytes, 56, 4) != 0)
    parsed.sortInfo = piece(k++);
  parsed.type = GetBig(bytes, 60, 4);
  parsed.creator = GetBig(bytes, 64, 4);
  parsed.uniqueIdSeed = GetBig(bytes, 68, 4);
  for (size_t i = 0; i < count; ++i, ++k) {
    size_t entry = kHeaderSize + i * kRecordEntrySize;
    Record record;
    record.attributes = uint8_t(bytes[entry + 4]);
    record.uniqueId = GetBig(bytes, entry + 5, 3);
    if (record.uniqueId == 0) {
      *why = "record " + std::to_string(i) + " has unique id 0";
      return kErrMalformedFile;
    }
    ids.push_back(record.uniqueId);
    record.data = piece(k);
    parsed.records.push_back(std::move(record));
  }
  // Sorted, two records with one unique id stand side by side.
  std::sort(ids.begin(), ids.end());
  if (auto twice = std::adjacent_find(ids.begin(), ids.end()); twice != ids.end()) {
    *why = "two records with unique id " + std::to_string(*twice);
    return kErrMalformedFile;
  }
  *database = std::move(parsed);
  return kOk;
}

std::string FormatPdb(const Database &database) {
  size_t count = database.records.size();
  size_t offset = kHeaderSize + count * kRecordEntrySize + kPaddingSize;
  size_t appInfo = database.appInfo.empty() ? 0 : offset;
  offset += database.appInfo.size();
  size_t sortInfo = database.sortInfo.empty() ? 0 : offset;
  offset += database.sortInfo.size();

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
  PutBig(bytes, 0, 4);
  PutBig(bytes, uint32_t(count), 2);
  for (const Record &record : database.records) {
    PutBig(bytes, uint32_t(offset), 4);
    PutBig(bytes, record.attributes, 1);
    PutBig(bytes, record.uniqueId, 3);
    offset += record.data.size();
  }
  PutBig(bytes, 0, kPaddingSize);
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
