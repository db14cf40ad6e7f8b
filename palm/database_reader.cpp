// The two readers of an open database: over a database held whole, and over its .pdb file, read
// a block at a time.
#include "palm/database_reader.h"

#include <algorithm>

#include "palm/errors.h"
#include "palm/pdb_file.h"
#include "platform/last_error.h"

namespace palm {
namespace {

// What one read of the file takes at the least: the records of a block are handed out without
// another read.
constexpr size_t kBlockSize = 64 * 1024;

class PdbFileReader final : public DatabaseReader {
public:
  PdbFileReader(ReadableFile file, uint64_t size, std::string path, std::string start)
      : file_(std::move(file)), size_(size), path_(std::move(path)), start_(std::move(start)),
        count_(PdbRecordCount(start_)) {}

  size_t recordCount() const override { return count_; }

  size_t indexOf(uint32_t id) const override {
    size_t index = 0;
    while (index < count_ && PdbListedRecord(start_, size_, index).uniqueId != id)
      ++index;
    return index;
  }

  int32_t read(size_t index, RecordView *record, std::string *why) override {
    ListedRecord listed = PdbListedRecord(start_, size_, index);
    if (listed.offset < blockOffset_ ||
        listed.offset + listed.size > blockOffset_ + block_.size()) {
      if (int32_t result = readBlock(listed, index, why); result != kOk)
        return result;
    }
    *record = {
        listed.uniqueId, listed.attributes,
        std::string_view(block_).substr(size_t(listed.offset - blockOffset_), size_t(listed.size))};
    return kOk;
  }

private:
  // Reads the block that starts with record `index`, `listed`: at least kBlockSize bytes, or the
  // whole record, or what is left of the file. A record larger than a block takes one of its
  // size, which the next block gives back.
  int32_t readBlock(const ListedRecord &listed, size_t index, std::string *why) {
    size_t length =
        size_t(std::min(std::max<uint64_t>(kBlockSize, listed.size), size_ - listed.offset));
    if (block_.capacity() > std::max(length, kBlockSize))
      block_ = std::string();
    block_.resize(length);
    blockOffset_ = listed.offset;
    int64_t got = file_.readAt(listed.offset, block_.data(), length);
    if (got < 0) {
      *why = path_ + ": cannot be read: " + LastErrorText();
      block_.clear();
      return kErrIo;
    }
    block_.resize(size_t(got));
    if (block_.size() < listed.size) {
      *why = path_ + ": record " + std::to_string(index) +
             " runs past the end of the file, which was cut since it was opened";
      return kErrMalformedFile;
    }
    return kOk;
  }

  ReadableFile file_;
  uint64_t size_;
  std::string path_;
  std::string start_; // the header and the record list
  size_t count_;
  std::string block_; // the bytes of the file from blockOffset_ on
  uint64_t blockOffset_ = 0;
};

} // namespace

DatabaseReader::~DatabaseReader() = default;

HeldDatabase::HeldDatabase(Database database) : database_(std::move(database)) {}

size_t HeldDatabase::recordCount() const {
  return database_.records.size();
}

size_t HeldDatabase::indexOf(uint32_t id) const {
  const std::vector<Record> &records = database_.records;
  return size_t(std::find_if(records.begin(), records.end(),
                             [id](const Record &record) { return record.uniqueId == id; }) -
                records.begin());
}

int32_t HeldDatabase::read(size_t index, RecordView *record, std::string *) {
  const Record &held = database_.records[index];
  *record = {held.uniqueId, held.attributes, held.data};
  return kOk;
}

int32_t ReadPdbFile(ReadableFile file, uint64_t size, const std::string &path,
                    std::unique_ptr<DatabaseReader> *reader, std::string *name, std::string *why) {
  std::string start;
  bool cut = false;
  // Grows start to the file's first `end` bytes, or to as many as it holds.
  auto readTo = [&](uint64_t end) {
    size_t held = start.size();
    start.resize(size_t(std::min(end, size)));
    int64_t got = file.readAt(held, start.data() + held, start.size() - held);
    if (got < 0)
      return false;
    cut = cut || held + size_t(got) < start.size();
    start.resize(held + size_t(got));
    return true;
  };
  // The header first, which tells how long the record list is; then the list.
  if (!readTo(kPdbHeaderSize) || !readTo(PdbStartSize(start))) {
    *why = path + ": cannot be read: " + LastErrorText();
    return kErrIo;
  }
  // A file cut while it is read is what is left of it, as a read of it whole would take it.
  if (cut)
    size = start.size();
  std::string reason;
  if (CheckPdbStart(start, size, &reason) != kOk) {
    *why = path + ": " + reason;
    return kErrMalformedFile;
  }
  *name = PdbName(start);
  *reader = std::make_unique<PdbFileReader>(std::move(file), size, path, std::move(start));
  return kOk;
}

} // namespace palm
