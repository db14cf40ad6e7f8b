// Handhelds as small literals: one builder writes a literal into a handheld store the way the
// handheld application keeps its databases, and one reader turns a store back into a literal,
// so that tests state the handheld before and after a HotSync as nested tables.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "palm/handheld.h"

// The main database's name, as the installer registers it.
constexpr const char *kMainDatabaseName = "WebTrayDBMain";
// Record ids of the main database's two records unless a literal says otherwise.
constexpr uint32_t kHeaderRecordId = 1;
constexpr uint32_t kDefaultListRecordId = 2;

// One bookmark record.
struct RecordLiteral {
  uint32_t id = 0; // 0: the next free id when written; in an expectation, any id
  std::string name;
  std::string url;
  std::string text3 = {};
  std::string text4 = {}; // plain; the record holds it scrambled
  std::string text5 = {};

  bool operator==(const RecordLiteral &) const = default;
};

// One category: its pair in the category list and its database.
struct CategoryDbLiteral {
  std::string name;
  std::string dbName; // in an expectation, "" stands for a name the conduit drew
  std::vector<RecordLiteral> records = {};

  bool operator==(const CategoryDbLiteral &) const = default;
};

struct HandheldLiteral {
  std::vector<CategoryDbLiteral> categories = {};
  std::string rootName = "Web Tray";
  uint32_t listRecordId = kDefaultListRecordId; // the header's categoryListId
  uint8_t version = 2;
  uint16_t flags = 0;
  // Category databases that the list does not name (name is empty).
  std::vector<CategoryDbLiteral> unlisted = {};

  bool operator==(const HandheldLiteral &) const = default;
};

// Replaces everything in store by the literal: the main database with its 47-byte header
// record (id kHeaderRecordId) and the category list, and one database per category.
void WriteHandheld(palm::Handheld &store, const HandheldLiteral &handheld);

// The store as a literal: the list's categories in list order, each with its records in
// record order, and the other databases of the store as unlisted ones.
HandheldLiteral ReadHandheld(const palm::Handheld &store);

// The literal with its categories, unlisted databases and records sorted by name, so that
// literals compare whatever the order the handheld keeps.
HandheldLiteral SortedHandheld(HandheldLiteral handheld);

// Compares the store's literal with an expected one, both sorted; an expected dbName of ""
// accepts a name of the form "WebTray" + five letters A to Y + "DB", an expected record id 0
// accepts any id.
testing::AssertionResult HandheldMatches(const HandheldLiteral &expected,
                                         const HandheldLiteral &actual);

// The 47 bytes of a header record: version, flags and categoryListId at their places, the
// other fields filled with fixed values that a write-back must keep.
std::string HeaderRecordBytes(uint8_t version, uint16_t flags, uint32_t categoryListId);

// The bytes of a bookmark record: five texts, each followed by a 0 byte, the fourth scrambled.
std::string BookmarkRecordBytes(const RecordLiteral &record);

std::ostream &operator<<(std::ostream &out, const HandheldLiteral &handheld);
