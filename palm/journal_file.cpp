// Writing and reading a database's journal: its header, its checksummed entries, the torn last
// entry that a crash may leave.
#include "palm/journal_file.h"

#include <array>

#include "palm/big_endian.h"
#include "palm/errors.h"

namespace palm {
namespace {

constexpr char kMagic[] = "PDBJ";
constexpr uint32_t kFormatVersion = 1;
constexpr size_t kHeaderSize = 20;
constexpr size_t kFrameSize = 8; // length and checksum before each payload
// Kind, unique id, attributes, unique-id seed, modification number and modification date: 18
// bytes, so a put's record data starts at payload offset 18.
constexpr size_t kFixedPayloadSize = 1 + 4 + 1 + 4 + 4 + 4;
constexpr char kPut = 'P';
constexpr char kDelete = 'D';

// The CRC-32 of IEEE 802.3 (reflected polynomial 0xEDB88320), continued from `crc`, four bytes
// a step: table k gives the CRC of a byte followed by k zero bytes.
uint32_t Crc32(const char *bytes, size_t size, uint32_t crc = 0) {
  using Table = std::array<uint32_t, 256>;
  static const std::array<Table, 4> tables = [] {
    std::array<Table, 4> made{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int bit = 0; bit < 8; ++bit)
        c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      made[0][n] = c;
    }
    // Each table is made from the one before it by running one more zero byte through table 0, so
    // table 0 must be complete first.
    for (size_t k = 1; k < made.size(); ++k)
      for (uint32_t n = 0; n < 256; ++n)
        made[k][n] = made[0][made[k - 1][n] & 0xFF] ^ (made[k - 1][n] >> 8);
    return made;
  }();
  const auto *at = reinterpret_cast<const uint8_t *>(bytes);
  // Inverting here undoes the inversion at the end of an earlier call, so passing that call's
  // result gives the CRC of both pieces as if they were one.
  crc = ~crc;
  for (; size >= 4; size -= 4, at += 4) {
    // Built by shifts, the word is the same on any byte order. The first byte lands in the low
    // bits and has three bytes after it, hence table 3.
    crc ^= uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
    crc = tables[3][crc & 0xFF] ^ tables[2][(crc >> 8) & 0xFF] ^ tables[1][(crc >> 16) & 0xFF] ^
          tables[0][crc >> 24];
  }
  for (; size > 0; --size, ++at)
    crc = tables[0][(crc ^ *at) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

// Decodes one payload; false when it is no change.
bool DecodePayload(const std::string &payload, RecordChange *change) {
  // The size is tested first, which makes payload[0] and the fixed offsets below valid to read.
  if (payload.size() < kFixedPayloadSize || (payload[0] != kPut && payload[0] != kDelete))
    return false;
  change->remove = payload[0] == kDelete;
  if (change->remove && payload.size() != kFixedPayloadSize)
    return false;
  change->record.uniqueId = GetBig(payload, 1, 4);
  change->record.attributes = uint8_t(payload[5]);
  change->uniqueIdSeed = GetBig(payload, 6, 4);
  change->modificationNumber = GetBig(payload, 10, 4);
  change->modificationDate = GetBig(payload, 14, 4);
  change->record.data = payload.substr(kFixedPayloadSize);
  return true;
}

} // namespace

JournalBase BaseOfFile(const std::string &pdbBytes) {
  return {uint32_t(pdbBytes.size()), Crc32(pdbBytes.data(), pdbBytes.size())};
}

std::string FormatJournalHeader(const JournalBase &base) {
  std::string header(kMagic, 4);
  PutBig(header, kFormatVersion, 4);
  PutBig(header, base.size, 4);
  PutBig(header, base.crc, 4);
  // The first 16 bytes are complete at this point; their checksum brings the header to
  // kHeaderSize.
  PutBig(header, Crc32(header.data(), header.size()), 4);
  return header;
}

std::string FormatJournalEntry(const RecordChange &change) {
  size_t payloadSize = kFixedPayloadSize + (change.remove ? 0 : change.record.data.size());
  std::string entry;
  entry.reserve(kFrameSize + payloadSize);
  PutBig(entry, uint32_t(payloadSize), 4);
  PutBig(entry, 0, 4); // the checksum, once the payload is there
  entry.push_back(change.remove ? kDelete : kPut);
  PutBig(entry, change.record.uniqueId, 4);
  PutBig(entry, change.record.attributes, 1);
  PutBig(entry, change.uniqueIdSeed, 4);
  PutBig(entry, change.modificationNumber, 4);
  PutBig(entry, change.modificationDate, 4);
  if (!change.remove)
    entry += change.record.data;
  // The checksum runs over the length and then the payload, skipping its own four bytes, so a
  // changed length is caught too. A put of 5 data bytes has a payload of 23 and an entry of 31.
  uint32_t crc = Crc32(entry.data() + kFrameSize, payloadSize, Crc32(entry.data(), 4));
  std::string checksum;
  PutBig(checksum, crc, 4);
  entry.replace(4, 4, checksum);
  return entry;
}

int32_t ParseJournal(const std::string &bytes, Journal *journal, std::string *why) {
  // Filled separately and handed over only on success, so a failure leaves *journal as it was.
  Journal parsed;
  if (bytes.size() < kHeaderSize) {
    *journal = parsed;
    return kOk;
  }
  if (bytes.compare(0, 4, kMagic) != 0 || GetBig(bytes, 4, 4) != kFormatVersion ||
      GetBig(bytes, 16, 4) != Crc32(bytes.data(), 16)) {
    *why = "journal header damaged";
    return kErrMalformedFile;
  }
  parsed.hasHeader = true;
  parsed.base = {GetBig(bytes, 8, 4), GetBig(bytes, 12, 4)};
  size_t at = kHeaderSize;
  // `at` never passes the end of the bytes, so the subtraction cannot wrap. Fewer than 8 bytes
  // left cannot hold a frame and are dropped as torn.
  while (bytes.size() - at >= kFrameSize) {
    size_t length = GetBig(bytes, at, 4);
    // Compared by subtraction because adding a huge damaged length to `at` could overflow where
    // size_t has 32 bits.
    if (length > bytes.size() - at - kFrameSize)
      break; // cut by a crash while it was written
    size_t end = at + kFrameSize + length;
    uint32_t crc = Crc32(bytes.data() + at, 4);
    if (GetBig(bytes, at + 4, 4) != Crc32(bytes.data() + at + kFrameSize, length, crc)) {
      // Only an entry that ends the file can be torn; bytes after it mean that writing went on
      // past it, so the mismatch is damage.
      if (end == bytes.size())
        break; // the last entry, torn
      *why = "journal entry " + std::to_string(parsed.changes.size() + 1) + " damaged";
      return kErrMalformedFile;
    }
    RecordChange change;
    // The checksum matched, so a crash does not explain a bad payload: this is an error even for
    // the last entry.
    if (!DecodePayload(bytes.substr(at + kFrameSize, length), &change)) {
      *why = "journal entry " + std::to_string(parsed.changes.size() + 1) + " is no change";
      return kErrMalformedFile;
    }
    parsed.changes.push_back(std::move(change));
    at = end;
  }
  // The end of the last accepted entry: a header, one delete of 26 bytes and 5 torn bytes make a
  // file of 51 bytes with a length of 46.
  parsed.length = at;
  *journal = std::move(parsed);
  return kOk;
}

} // namespace palm
