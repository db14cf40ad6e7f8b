// The byte layouts of the handheld's records: the main database's header and category list,
// and the bookmark records of the category databases; big-endian numbers, scrambled texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Capacities of the read buffers, and the header's length.
constexpr size_t kHeaderRecordSize = 47;
constexpr size_t kRecordBufferSize = 20480;

// Offsets of the header's fields, whose numbers are big-endian.
constexpr size_t kHeaderVersionOffset = 0;
constexpr size_t kHeaderFlagsOffset = 5;
constexpr size_t kHeaderResetWordOffset = 9;
constexpr size_t kHeaderCategoryListIdOffset = 43;

// Header versions: the current format, and that of handheld applications older than 2.0.
constexpr uint8_t kHeaderVersionCurrent = 2;
constexpr uint8_t kHeaderVersionBefore20 = 1;

// Header flag: the handheld has no web category set.
constexpr uint16_t kHeaderFlagWebCategoryNotSet = 0x0400;

// The key of the scrambled texts.
constexpr uint8_t kScrambleKey = 0x9D;

// Record index 0 of the main database, as read (the block is kept for the write-back).
struct HeaderRecord {
  uint8_t block[kHeaderRecordSize] = {}; // the stored bytes, zero-padded
  uint8_t version = 0;
  uint16_t flags = 0;          // host order
  uint32_t categoryListId = 0; // host order
};

// The first size bytes of block (at most 47) into a zeroed block, with the fields decoded.
HeaderRecord DecodeHeader(const uint8_t *block, size_t size);
// The 47 bytes as read, resetWord (bytes 9 and 10) set to 0.
std::vector<uint8_t> EncodeHeaderForWriteBack(const HeaderRecord &header);

struct CategoryPair {
  std::string displayName;
  std::string dbName;
};

struct CategoryListRecord {
  std::string rootName;
  std::vector<CategoryPair> pairs;
};

// How a category with an empty display name is listed: an empty string would end the list.
// It is the text that the empty name has as a folder name.
constexpr const char *kEmptyDisplayName = "%00";

// The root name and the ordered pairs into list, reading no byte past size. False for a
// damaged record: one whose root name, display name or database name runs to the record's end
// without its terminator, or that lacks the closing empty string (a list cut short would
// otherwise read as a list without its later categories). Bytes after the closing string are
// ignored. On false, list is left as it was.
bool ParseCategoryList(const uint8_t *block, size_t size, CategoryListRecord &list);
// Root name, each pair's two strings and the closing empty string, every terminator counted.
// An empty display name is written as kEmptyDisplayName, so that the category keeps its place.
// Empty (never a valid record) when memory runs out.
std::vector<uint8_t> BuildCategoryList(const CategoryListRecord &list);

// The five texts of a bookmark record, the fourth in plain form.
struct BookmarkTexts {
  std::string name;
  std::string url;
  std::string text3;
  std::string text4;
  std::string text5;
};

// The five texts into texts, the fourth unscrambled, reading no byte past size. False for a
// damaged record, one that ends before the fifth terminator: a record cut short would read as a
// bookmark of another URL or without its notes. Bytes after the fifth terminator are ignored.
// On false, texts is left as it was.
bool ParseBookmarkRecord(const uint8_t *block, size_t size, BookmarkTexts &texts);
// The record bytes of five texts (nullptr: absent, stored as empty), the fourth scrambled.
// A byte of the fourth text equal to kScrambleKey would be stored as 0 and end the text early,
// so it is left out: the record always reads back as five texts. False when memory runs out.
bool BuildBookmarkRecord(const char *name, const char *url, const char *text3, const char *text4,
                         const char *text5, std::vector<uint8_t> &record);

// Turns a text into its stored form and back, in place: every byte XOR kScrambleKey.
void ScrambleText(std::string &text);
