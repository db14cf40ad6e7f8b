// Writing handheld literals into a store and reading stores back as literals. The record
// layouts are written out here on their own, as the handheld application keeps them, so that
// the conduit's readers and writers are checked against an independent form.
#include "tests/support/handheld_fixture.h"

#include <algorithm>
#include <stdexcept>
#include <tuple>

#include "palm/errors.h"

namespace {

// Builds the databases of a palm::Handheld store from a literal, reads a store back into a literal
// and compares two literals. Writing stores a main database, whose header record holds the id of a
// category list record, and then one database per category. Reading follows the same chain from
// header to list to category databases, and gathers databases that the list does not name as
// unlisted. Matching sorts both sides first and lets the expected side leave record ids and
// database names open.
constexpr uint8_t kKey = 0x9D;

// Packs the first character into the highest byte, so "Data" gives 0x44617461; case matters. The
// code needs at least four characters.
uint32_t FourChars(const char *code) {
  return uint32_t(uint8_t(code[0])) << 24 | uint32_t(uint8_t(code[1])) << 16 |
         uint32_t(uint8_t(code[2])) << 8 | uint32_t(uint8_t(code[3]));
}

// Overwrites bytes in place and never grows the string, so offset + width must lie within it. With
// width 2, the value 0x0102 puts 01 at offset and 02 after it.
void PutBigEndian(std::string &bytes, size_t offset, uint32_t value, int width) {
  for (int i = 0; i < width; ++i)
    bytes[offset + i] = static_cast<char>(value >> (8 * (width - 1 - i)));
}

uint32_t GetBigEndian(const std::string &bytes, size_t offset, int width) {
  uint32_t value = 0;
  // Bytes past the end count as zero, so a short record yields zeros instead of an out-of-range
  // read.
  for (int i = 0; i < width; ++i)
    value = value << 8 | uint8_t(offset + i < bytes.size() ? bytes[offset + i] : 0);
  return value;
}

// XOR with a fixed key undoes itself, so the same call serves writing and reading: 'A' (0x41)
// becomes 0xDC, and 0xDC becomes 'A' again.
std::string Scrambled(std::string text) {
  for (char &c : text)
    c = static_cast<char>(uint8_t(c) ^ kKey);
  return text;
}

// The 0-terminated strings of a record; a last string without its terminator counts too.
std::vector<std::string> Strings(const std::string &bytes) {
  std::vector<std::string> strings;
  size_t start = 0;
  // A terminator at the very end adds no empty string, but one in the middle does: "a\0\0b" gives
  // "a", "" and "b".
  while (start < bytes.size()) {
    size_t end = bytes.find('\0', start);
    if (end == std::string::npos)
      end = bytes.size();
    strings.push_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  return strings;
}

palm::Database NewDatabase(const std::string &name, const char *type) {
  palm::Database database;
  database.name = name;
  database.version = 1;
  database.creator = FourChars("WTRY");
  database.type = FourChars(type);
  return database;
}

palm::Database CategoryDatabase(const CategoryDbLiteral &category) {
  palm::Database database = NewDatabase(category.dbName, "Data");
  // New ids start above the highest given one, so they cannot collide with a later record's
  // explicit id. Ids 0, 5, 0 become 6, 5, 7 and the seed ends at 8.
  uint32_t next = 1;
  for (const RecordLiteral &record : category.records)
    next = std::max(next, record.id + 1);
  for (const RecordLiteral &record : category.records)
    database.records.push_back(
        {.uniqueId = record.id ? record.id : next++, .data = BookmarkRecordBytes(record)});
  database.uniqueIdSeed = next;
  return database;
}

void Store(palm::Handheld &store, const palm::Database &database) {
  std::string why;
  // Turns a store error into an exception, so a test stops during setup with the store's own
  // reason.
  if (store.StoreDatabase(database, &why) != palm::kOk)
    throw std::runtime_error("cannot store " + database.name + ": " + why);
}

palm::Database Load(const palm::Handheld &store, const std::string &name) {
  palm::Database database;
  std::string why;
  if (store.LoadDatabase(name, &database, &why) != palm::kOk)
    throw std::runtime_error("cannot load " + name + ": " + why);
  return database;
}

std::vector<RecordLiteral> Records(const palm::Database &database) {
  std::vector<RecordLiteral> records;
  for (const palm::Record &record : database.records) {
    std::vector<std::string> texts = Strings(record.data);
    // Makes indexes 0 to 4 valid: a record with fewer strings gets empty ones, and strings beyond
    // the fifth are dropped.
    texts.resize(5);
    records.push_back(
        {record.uniqueId, texts[0], texts[1], texts[2], Scrambled(texts[3]), texts[4]});
  }
  return records;
}

// Accepts "WebTray", five letters from A to Y, then "DB", such as "WebTrayABCDEDB": 7 + 5 + 2 = 14
// characters. The length test comes first so that the later offsets exist.
bool IsDrawnName(const std::string &name) {
  if (name.size() != 14 || name.rfind("WebTray", 0) != 0 || name.substr(12) != "DB")
    return false;
  return std::all_of(name.begin() + 7, name.begin() + 12,
                     [](char c) { return c >= 'A' && c <= 'Y'; });
}

bool RecordMatches(const RecordLiteral &expected, const RecordLiteral &actual) {
  RecordLiteral wanted = expected;
  // An expected id of 0 means any id, so it takes the actual one before the whole records are
  // compared.
  if (wanted.id == 0)
    wanted.id = actual.id;
  return wanted == actual;
}

bool CategoryMatches(const CategoryDbLiteral &expected, const CategoryDbLiteral &actual) {
  if (expected.name != actual.name || expected.records.size() != actual.records.size())
    return false;
  // An empty expected database name accepts any name of the drawn form; otherwise the names must
  // be equal.
  if (expected.dbName.empty() ? !IsDrawnName(actual.dbName) : expected.dbName != actual.dbName)
    return false;
  // This form of std::equal does not check the second range's length, so it relies on the size
  // comparison above.
  return std::equal(expected.records.begin(), expected.records.end(), actual.records.begin(),
                    RecordMatches);
}

bool CategoriesMatch(const std::vector<CategoryDbLiteral> &expected,
                     const std::vector<CategoryDbLiteral> &actual) {
  return expected.size() == actual.size() &&
         std::equal(expected.begin(), expected.end(), actual.begin(), CategoryMatches);
}

// The title tells listed from unlisted categories in the output. text4 prints in clear, as Records
// has already unscrambled it.
void PrintCategories(std::ostream &out, const char *title,
                     const std::vector<CategoryDbLiteral> &categories) {
  for (const CategoryDbLiteral &category : categories) {
    out << "  " << title << " \"" << category.name << "\" db \"" << category.dbName << "\"\n";
    for (const RecordLiteral &r : category.records)
      out << "    #" << r.id << " \"" << r.name << "\" \"" << r.url << "\" \"" << r.text3 << "\" \""
          << r.text4 << "\" \"" << r.text5 << "\"\n";
  }
}

} // namespace

std::string HeaderRecordBytes(uint8_t version, uint16_t flags, uint32_t categoryListId) {
  // The length is the last field's offset plus its width, 43 + 4 = 47. Bytes that no line below
  // sets stay zero.
  std::string bytes(47, '\0');
  bytes[0] = static_cast<char>(version);
  PutBigEndian(bytes, 1, 0x01020304, 4); // appValue
  PutBigEndian(bytes, 5, flags, 2);
  PutBigEndian(bytes, 7, 0x0506, 2); // appWord
  PutBigEndian(bytes, 9, 0x0708, 2); // resetWord
  // Replaces five bytes with five, which keeps the record's length and the offset of the list id
  // unchanged.
  bytes.replace(11, 5, Scrambled("owner"));
  PutBigEndian(bytes, 43, categoryListId, 4);
  return bytes;
}

// An empty text still adds its terminator, so the later texts keep their positions. A record with
// only the name "a" is 'a' followed by five zero bytes.
std::string BookmarkRecordBytes(const RecordLiteral &record) {
  std::string bytes;
  for (const std::string &text :
       {record.name, record.url, record.text3, Scrambled(record.text4), record.text5}) {
    bytes += text;
    bytes += '\0';
  }
  return bytes;
}

void WriteHandheld(palm::Handheld &store, const HandheldLiteral &handheld) {
  // Empties the store first, so that databases of an earlier literal do not turn up as unlisted
  // ones when it is read back.
  for (const std::string &name : store.ListDatabases()) {
    std::string why;
    store.RemoveDatabase(name, &why);
  }
  palm::Database main = NewDatabase(kMainDatabaseName, "DATA");
  // The list is the root name, then a name and database name for each category, then one more
  // zero. Root "R" with category "C" in database "D" gives "R\0C\0D\0\0".
  std::string list = handheld.rootName + '\0';
  for (const CategoryDbLiteral &category : handheld.categories)
    list += category.name + '\0' + category.dbName + '\0';
  list += '\0';
  main.records.push_back(
      {.uniqueId = kHeaderRecordId,
       .data = HeaderRecordBytes(handheld.version, handheld.flags, handheld.listRecordId)});
  main.records.push_back({.uniqueId = handheld.listRecordId, .data = list});
  // Keeps the seed above both record ids in use.
  main.uniqueIdSeed = std::max(kHeaderRecordId, handheld.listRecordId) + 1;
  Store(store, main);
  for (const CategoryDbLiteral &category : handheld.categories)
    Store(store, CategoryDatabase(category));
  // These databases are stored like the others but are left out of the list record.
  for (const CategoryDbLiteral &category : handheld.unlisted)
    Store(store, CategoryDatabase(category));
}

HandheldLiteral ReadHandheld(const palm::Handheld &store) {
  palm::Database main = Load(store, kMainDatabaseName);
  if (main.records.empty())
    throw std::runtime_error("the main database has no header record");
  // Takes the header by position, as the first record, while the list record is found by the id
  // the header holds.
  const std::string &header = main.records[0].data;
  HandheldLiteral handheld;
  handheld.version = uint8_t(GetBigEndian(header, 0, 1));
  handheld.flags = uint16_t(GetBigEndian(header, 5, 2));
  handheld.listRecordId = GetBigEndian(header, 43, 4);
  auto list = std::find_if(main.records.begin(), main.records.end(), [&](const palm::Record &r) {
    return r.uniqueId == handheld.listRecordId;
  });
  if (list == main.records.end())
    throw std::runtime_error("the main database has no category list record");
  std::vector<std::string> strings = Strings(list->data);
  handheld.rootName = strings.empty() ? "" : strings[0];
  std::vector<std::string> listed;
  // Pairs start after the root name and end at an empty category name or an incomplete pair. For
  // "R", "C", "D", "" the loop takes C and D at i = 1 and stops at i = 3.
  for (size_t i = 1; i + 1 < strings.size() && !strings[i].empty(); i += 2) {
    handheld.categories.push_back({strings[i], strings[i + 1]});
    listed.push_back(strings[i + 1]);
  }
  // A listed category whose database is absent stays in the literal with no records, so a test can
  // see the entry instead of getting an exception.
  for (CategoryDbLiteral &category : handheld.categories)
    if (store.HasDatabase(category.dbName))
      category.records = Records(Load(store, category.dbName));
  for (const std::string &name : store.ListDatabases()) {
    if (name == kMainDatabaseName || std::count(listed.begin(), listed.end(), name))
      continue;
    // The name stays empty because only the list record ties a category name to a database.
    handheld.unlisted.push_back({"", name, Records(Load(store, name))});
  }
  return handheld;
}

HandheldLiteral SortedHandheld(HandheldLiteral handheld) {
  auto sortCategories = [](std::vector<CategoryDbLiteral> &categories) {
    for (CategoryDbLiteral &category : categories)
      std::sort(category.records.begin(), category.records.end(), [](const auto &a, const auto &b) {
        // Ids are left out of the order because an expected id may be 0, which would place that
        // record differently from its actual counterpart.
        return std::tie(a.name, a.url) < std::tie(b.name, b.url);
      });
    // Unlisted categories read from a store all have an empty name, so there the database name
    // decides the order.
    std::sort(categories.begin(), categories.end(), [](const auto &a, const auto &b) {
      return std::tie(a.name, a.dbName) < std::tie(b.name, b.dbName);
    });
  };
  sortCategories(handheld.categories);
  sortCategories(handheld.unlisted);
  return handheld;
}

testing::AssertionResult HandheldMatches(const HandheldLiteral &expected,
                                         const HandheldLiteral &actual) {
  HandheldLiteral wanted = SortedHandheld(expected);
  HandheldLiteral found = SortedHandheld(actual);
  // Compares field by field, since plain equality would reject the open ids and database names
  // that CategoriesMatch accepts.
  if (wanted.rootName == found.rootName && wanted.listRecordId == found.listRecordId &&
      wanted.version == found.version && wanted.flags == found.flags &&
      CategoriesMatch(wanted.categories, found.categories) &&
      CategoriesMatch(wanted.unlisted, found.unlisted))
    return testing::AssertionSuccess();
  // Prints the sorted copies, so both sides appear in the order in which they were compared.
  return testing::AssertionFailure() << "expected\n" << wanted << "found\n" << found;
}

std::ostream &operator<<(std::ostream &out, const HandheldLiteral &handheld) {
  // The version goes through int because a uint8_t would print as a character.
  out << "  root \"" << handheld.rootName << "\" list #" << handheld.listRecordId << " version "
      << int(handheld.version) << " flags " << handheld.flags << "\n";
  PrintCategories(out, "category", handheld.categories);
  PrintCategories(out, "unlisted", handheld.unlisted);
  return out;
}
