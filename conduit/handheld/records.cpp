// The handheld's record layouts turned into values and back: the header of the main database,
// its category list, and the bookmark records, every parse bounded by the record's size.
#include "conduit/handheld/records.h"

#include <cstring>
#include <new>
#include <string_view>
#include <utility>

namespace {

uint16_t ReadBigEndian16(const uint8_t *bytes) {
  return static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
}

uint32_t ReadBigEndian32(const uint8_t *bytes) {
  return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 |
         uint32_t{bytes[3]};
}

// Finds one 0-terminated string starting at *offset and moves *offset past its terminator.
// False (text and *offset untouched) when the record ends before the terminator.
bool FindString(const uint8_t *block, size_t size, size_t *offset, std::string_view &text) {
  if (block == nullptr || *offset >= size)
    return false;
  const uint8_t *start = block + *offset;
  const void *terminator = std::memchr(start, 0, size - *offset);
  if (terminator == nullptr)
    return false;
  size_t length = static_cast<const uint8_t *>(terminator) - start;
  text = std::string_view(reinterpret_cast<const char *>(start), length);
  *offset += length + 1;
  return true;
}

// FindString, the string copied into text.
bool ReadString(const uint8_t *block, size_t size, size_t *offset, std::string &text) {
  std::string_view found;
  if (!FindString(block, size, offset, found))
    return false;
  text.assign(found);
  return true;
}

// Appends text (up to its first 0 byte) and a terminator.
void AppendString(std::vector<uint8_t> &record, const char *text) {
  size_t length = std::strlen(text);
  record.insert(record.end(), text, text + length);
  record.push_back(0);
}

} // namespace

HeaderRecord DecodeHeader(const uint8_t *block, size_t size) {
  HeaderRecord header;
  if (block != nullptr)
    std::memcpy(header.block, block, size < kHeaderRecordSize ? size : kHeaderRecordSize);
  header.version = header.block[kHeaderVersionOffset];
  header.flags = ReadBigEndian16(header.block + kHeaderFlagsOffset);
  header.categoryListId = ReadBigEndian32(header.block + kHeaderCategoryListIdOffset);
  return header;
}

std::vector<uint8_t> EncodeHeaderForWriteBack(const HeaderRecord &header) {
  std::vector<uint8_t> block(header.block, header.block + kHeaderRecordSize);
  block[kHeaderResetWordOffset] = 0;
  block[kHeaderResetWordOffset + 1] = 0;
  return block;
}

bool ParseCategoryList(const uint8_t *block, size_t size, CategoryListRecord &list) {
  CategoryListRecord parsed;
  size_t offset = 0;
  if (!ReadString(block, size, &offset, parsed.rootName))
    return false;
  for (;;) {
    CategoryPair pair;
    if (!ReadString(block, size, &offset, pair.displayName))
      return false;
    if (pair.displayName.empty())
      break;
    if (!ReadString(block, size, &offset, pair.dbName))
      return false;
    parsed.pairs.push_back(std::move(pair));
  }
  list = std::move(parsed);
  return true;
}

std::vector<uint8_t> BuildCategoryList(const CategoryListRecord &list) {
  std::vector<uint8_t> record;
  try {
    AppendString(record, list.rootName.c_str());
    for (const CategoryPair &pair : list.pairs) {
      // An empty display name would read back as the end of the list, losing this category and
      // every later one.
      const char *displayName = pair.displayName.c_str();
      AppendString(record, displayName[0] == '\0' ? kEmptyDisplayName : displayName);
      AppendString(record, pair.dbName.c_str());
    }
    record.push_back(0);
  } catch (const std::bad_alloc &) {
    record.clear();
  }
  return record;
}

bool ParseBookmarkRecord(const uint8_t *block, size_t size, BookmarkTexts &texts) {
  // All five are found before any is copied, so that a damaged record leaves texts as it was;
  // they are then copied into texts' own strings, whose room serves record after record.
  std::string_view found[5];
  size_t offset = 0;
  for (std::string_view &text : found) {
    if (!FindString(block, size, &offset, text))
      return false;
  }
  texts.name.assign(found[0]);
  texts.url.assign(found[1]);
  texts.text3.assign(found[2]);
  texts.text4.assign(found[3]);
  texts.text5.assign(found[4]);
  ScrambleText(texts.text4);
  return true;
}

bool BuildBookmarkRecord(const char *name, const char *url, const char *text3, const char *text4,
                         const char *text5, std::vector<uint8_t> &record) {
  try {
    // The key itself scrambles to 0, which would end the stored text early and shift the fifth
    // text; the layout has no escape for it, so that byte is left out.
    std::string stored;
    for (const char *p = text4 ? text4 : ""; *p; ++p) {
      if (static_cast<uint8_t>(*p) != kScrambleKey)
        stored.push_back(*p);
    }
    ScrambleText(stored);
    record.clear();
    AppendString(record, name ? name : "");
    AppendString(record, url ? url : "");
    AppendString(record, text3 ? text3 : "");
    AppendString(record, stored.c_str());
    AppendString(record, text5 ? text5 : "");
    return true;
  } catch (const std::bad_alloc &) {
    record.clear();
    return false;
  }
}

void ScrambleText(std::string &text) {
  for (char &c : text)
    c = static_cast<char>(static_cast<uint8_t>(c) ^ kScrambleKey);
}
