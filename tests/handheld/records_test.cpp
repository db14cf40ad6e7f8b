// The handheld record layouts: header decoding and write-back, category lists, bookmark
// records and scrambling, and the refusal of records cut short or missing their terminators.
#include "conduit/handheld/records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

// Takes the bytes by length, not up to a terminator, so 0 bytes inside a record survive, and a
// negative char such as '\xe9' becomes 0xE9.
std::vector<uint8_t> Bytes(const std::string &text) {
  return {text.begin(), text.end()};
}

std::string AsString(const std::vector<uint8_t> &bytes) {
  return {bytes.begin(), bytes.end()};
}

// A full header with distinct bytes in every field.
std::vector<uint8_t> SampleHeader() {
  std::vector<uint8_t> block(kHeaderRecordSize);
  // The fill runs from 0xA0 to 0xCE, so no byte of it is 0. The reset word, bytes 9 and 10, holds
  // 0xA9 and 0xAA, and a 0 found there after a write-back must come from the encoder.
  for (size_t i = 0; i < block.size(); ++i)
    block[i] = static_cast<uint8_t>(0xA0 + i);
  block[0] = 2;
  block[5] = 0x04; // flags 0x0400
  block[6] = 0x00;
  block[43] = 0x80; // categoryListId 0x80123456
  block[44] = 0x12;
  block[45] = 0x34;
  block[46] = 0x56;
  return block;
}

} // namespace

// Bytes 5 and 6 hold 04 00, which is 0x0400 with the high byte first. Swapping them must change
// the result to 0x0004, so a decoder that reads in the order of a little-endian host fails both
// checks.
TEST(HeaderRecord, DecodesBigEndianFields) {
  std::vector<uint8_t> block = SampleHeader();
  HeaderRecord header = DecodeHeader(block.data(), block.size());
  EXPECT_EQ(header.version, 2);
  EXPECT_EQ(header.flags, 0x0400);
  EXPECT_TRUE(header.flags & kHeaderFlagWebCategoryNotSet);
  EXPECT_EQ(header.categoryListId, 0x80123456u);

  block[5] = 0x00;
  block[6] = 0x04; // little-endian 0x0400 is another bit
  EXPECT_EQ(DecodeHeader(block.data(), block.size()).flags, 0x0004);
}

// The decoder hands the version on as stored and does not refuse it; judging it is left to whoever
// reads the field.
TEST(HeaderRecord, UnsupportedVersionsStillDecode) {
  for (uint8_t version : {0, 3, 255}) {
    std::vector<uint8_t> block = SampleHeader();
    block[0] = version;
    EXPECT_EQ(DecodeHeader(block.data(), block.size()).version, version);
  }
}

// The encoder is given nothing but the decoded header, so HeaderRecord has to carry the raw bytes
// behind its named fields as well. Dropping them there would show here as bytes that no longer
// match the block.
TEST(HeaderRecord, WriteBackClearsOnlyTheResetWord) {
  std::vector<uint8_t> block = SampleHeader();
  std::vector<uint8_t> written = EncodeHeaderForWriteBack(DecodeHeader(block.data(), 47));
  ASSERT_EQ(written.size(), kHeaderRecordSize);
  for (size_t i = 0; i < kHeaderRecordSize; ++i)
    EXPECT_EQ(written[i], i == 9 || i == 10 ? 0 : block[i]) << "byte " << i;
}

TEST(HeaderRecord, ShortAndLongRecords) {
  std::vector<uint8_t> block = SampleHeader();
  // A 20-byte record reads as zero-padded and is written back as 47 bytes.
  HeaderRecord shortHeader = DecodeHeader(block.data(), 20);
  // The id lies in bytes 43 to 46, past the 20 given. The block does hold 0x80123456 there, so a 0
  // shows that the size was obeyed.
  EXPECT_EQ(shortHeader.categoryListId, 0u);
  std::vector<uint8_t> written = EncodeHeaderForWriteBack(shortHeader);
  ASSERT_EQ(written.size(), kHeaderRecordSize);
  for (size_t i = 20; i < kHeaderRecordSize; ++i)
    EXPECT_EQ(written[i], 0) << "byte " << i;
  // Byte 11, 0xAB, follows the reset word and lies within the 20 bytes, so it must survive:
  // padding the tail may not wipe what was read.
  EXPECT_EQ(written[11], block[11]);

  // Bytes past 47 are never read.
  block.resize(60, 0xFF);
  EXPECT_EQ(EncodeHeaderForWriteBack(DecodeHeader(block.data(), block.size())).size(),
            kHeaderRecordSize);
  // An empty record may come as a null pointer with size 0 and decodes as all padding.
  EXPECT_EQ(DecodeHeader(nullptr, 0).categoryListId, 0u);
}

TEST(CategoryListRecord, Parses) {
  struct Case {
    const char *label;
    std::string record;
    std::string root;
    std::vector<std::pair<std::string, std::string>> pairs = {};
  };
  // The s suffix keeps the 0 bytes inside each literal. An empty string closes the list just where
  // a display name is due: in "R\0A\0\0\0" the first empty string is A's database name and the
  // second one closes the list.
  const std::vector<Case> cases = {
      {.label = "root only", .record = "Bookmarks\0\0"s, .root = "Bookmarks"},
      {.label = "two pairs",
       .record = "Root\0News\0WebTrayAAAAADB\0Mail\0WebTrayAAAABDB\0\0"s,
       .root = "Root",
       .pairs = {{"News", "WebTrayAAAAADB"}, {"Mail", "WebTrayAAAABDB"}}},
      {.label = "bytes after the closing string are ignored",
       .record = "R\0A\0a\0\0B\0b\0"s,
       .root = "R",
       .pairs = {{"A", "a"}}},
      {.label = "empty root name", .record = "\0A\0a\0\0"s, .root = "", .pairs = {{"A", "a"}}},
      {.label = "empty database name", .record = "R\0A\0\0\0"s, .root = "R", .pairs = {{"A", ""}}},
      {.label = "high bytes pass through",
       .record = "\xe9\0\xff\0d\0\0"s,
       .root = "\xe9",
       .pairs = {{"\xff", "d"}}},
  };
  for (const Case &c : cases) {
    // A copy of exactly the record's size, so that ASan sees any read past it.
    std::vector<uint8_t> block = Bytes(c.record);
    CategoryListRecord list;
    ASSERT_TRUE(ParseCategoryList(block.data(), block.size(), list)) << c.label;
    EXPECT_EQ(list.rootName, c.root) << c.label;
    // Stops the test on a wrong count, since the loop below indexes list.pairs by the expected
    // size.
    ASSERT_EQ(list.pairs.size(), c.pairs.size()) << c.label;
    for (size_t i = 0; i < c.pairs.size(); ++i) {
      EXPECT_EQ(list.pairs[i].displayName, c.pairs[i].first) << c.label;
      EXPECT_EQ(list.pairs[i].dbName, c.pairs[i].second) << c.label;
    }
  }
}

// A list cut anywhere before its closing empty string would read as a list without its later
// categories, which the HotSync would then delete from the desktop.
TEST(CategoryListRecord, RefusesAListCutShort) {
  const std::string whole = "Root\0News\0WebTrayAAAAADB\0Mail\0WebTrayAAAABDB\0\0"s;
  // The whole list has 46 bytes. Cut after 25 it ends neatly behind the News pair, and after 45 it
  // holds both pairs and lacks just the closing string; both must be refused.
  for (size_t size = 0; size < whole.size(); ++size) {
    std::vector<uint8_t> block = Bytes(whole.substr(0, size));
    // Filled beforehand to show that a refusal leaves the caller's list as it was, with no
    // half-read pairs in it.
    CategoryListRecord list{"kept", {{"k", "K"}}};
    EXPECT_FALSE(ParseCategoryList(block.empty() ? nullptr : block.data(), block.size(), list))
        << "cut after " << size << " bytes";
    EXPECT_EQ(list.rootName, "kept");
    EXPECT_EQ(list.pairs.size(), 1u);
  }
}

TEST(CategoryListRecord, BuildsWhatParses) {
  // Mail comes first although its database name sorts after that of News: pairs are written in the
  // order given.
  CategoryListRecord list{"Root", {{"Mail", "WebTrayAAAABDB"}, {"News", "WebTrayAAAAADB"}}};
  std::vector<uint8_t> record = BuildCategoryList(list);
  EXPECT_EQ(AsString(record), "Root\0Mail\0WebTrayAAAABDB\0News\0WebTrayAAAAADB\0\0"s);
  CategoryListRecord back;
  ASSERT_TRUE(ParseCategoryList(record.data(), record.size(), back));
  EXPECT_EQ(back.rootName, "Root");
  ASSERT_EQ(back.pairs.size(), 2u);
  EXPECT_EQ(back.pairs[1].dbName, "WebTrayAAAAADB");

  EXPECT_EQ(AsString(BuildCategoryList({"Root", {}})), "Root\0\0"s);
}

TEST(CategoryListRecord, EmptyDisplayNameKeepsItsPlace) {
  // Written as is, the empty name would read back as the closing string and lose both pairs.
  std::vector<uint8_t> record = BuildCategoryList({"R", {{"", "WebTrayAAAACDB"}, {"News", "n"}}});
  EXPECT_EQ(AsString(record), "R\0%00\0WebTrayAAAACDB\0News\0n\0\0"s);
  CategoryListRecord back;
  ASSERT_TRUE(ParseCategoryList(record.data(), record.size(), back));
  ASSERT_EQ(back.pairs.size(), 2u);
  EXPECT_EQ(back.pairs[0].displayName, kEmptyDisplayName);
  EXPECT_EQ(back.pairs[0].dbName, "WebTrayAAAACDB");
}

TEST(BookmarkRecord, BuildsAndParses) {
  struct Case {
    const char *label;
    const char *texts[5];
    std::string stored;
  };
  // Each byte of the fourth text is stored XORed with 0x9D: 'a' (0x61) becomes 0xFC and 'b' (0x62)
  // becomes 0xFF. Its terminator stays a plain 0. A null text is stored like an empty one, as its
  // terminator alone.
  const std::vector<Case> cases = {
      {"name and URL only", {"n", "http://a/", nullptr, nullptr, nullptr}, "n\0http://a/\0\0\0\0"s},
      {"all five, the fourth scrambled", {"n", "u", "t3", "ab", "t5"}, "n\0u\0t3\0\xfc\xff\0t5\0"s},
      {"empty fourth text is one 0 byte", {"n", "u", "x", "", "y"}, "n\0u\0x\0\0y\0"s},
      {"high bytes pass through",
       {"\xe9", "u", "\x80", "\xff", "\x9e"},
       "\xe9\0u\0\x80\0\x62\0\x9e\0"s},
  };
  for (const Case &c : cases) {
    std::vector<uint8_t> record;
    ASSERT_TRUE(
        BuildBookmarkRecord(c.texts[0], c.texts[1], c.texts[2], c.texts[3], c.texts[4], record))
        << c.label;
    EXPECT_EQ(AsString(record), c.stored) << c.label;
    BookmarkTexts back;
    ASSERT_TRUE(ParseBookmarkRecord(record.data(), record.size(), back)) << c.label;
    const std::string *fields[] = {&back.name, &back.url, &back.text3, &back.text4, &back.text5};
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(*fields[i], c.texts[i] ? c.texts[i] : "") << c.label << ", text " << i + 1;
  }
}

TEST(BookmarkRecord, KeyByteInTheFourthTextIsLeftOut) {
  std::vector<uint8_t> record;
  // The literal is in two pieces because "\x9db" would be read as one hex escape.
  ASSERT_TRUE(BuildBookmarkRecord("n", "u", "t3",
                                  "a\x9d"
                                  "b\x9d",
                                  "t5", record));
  // Scrambled, the key would be a 0 byte inside the fourth text.
  EXPECT_EQ(AsString(record), "n\0u\0t3\0\xfc\xff\0t5\0"s);
  BookmarkTexts back;
  ASSERT_TRUE(ParseBookmarkRecord(record.data(), record.size(), back));
  // Had the key bytes been kept, the stored text would be FC 00 FF 00: the fourth text would end
  // after "a", and the byte 0xFF would be read as the fifth.
  EXPECT_EQ(back.text4, "ab");
  EXPECT_EQ(back.text5, "t5");
}

// "junk" has no terminator of its own, and the record is still accepted: what counts is that five
// terminators are found, here with an empty fourth text.
TEST(BookmarkRecord, BytesAfterTheFifthTerminatorAreIgnored) {
  std::vector<uint8_t> block = Bytes("a\0b\0c\0\0e\0junk"s);
  BookmarkTexts back;
  ASSERT_TRUE(ParseBookmarkRecord(block.data(), block.size(), back));
  const std::string *fields[] = {&back.name, &back.url, &back.text3, &back.text4, &back.text5};
  const char *expected[] = {"a", "b", "c", "", "e"};
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(*fields[i], expected[i]) << "text " << i + 1;
}

// A record cut before its fifth terminator would read as a bookmark of another URL (cut inside
// it) or without its notes: every cut is refused, and the texts are left as they were.
TEST(BookmarkRecord, RefusesARecordCutShort) {
  const std::string whole = "Wikipedia\0https://en.wikipedia.org/\0t3\0\xfc\0t5\0"s;
  // The longest cut drops just the last terminator. "t5" is then complete to the eye but still
  // refused, as the end of the record does not stand in for a terminator.
  for (size_t size = 0; size < whole.size(); ++size) {
    std::vector<uint8_t> block = Bytes(whole.substr(0, size));
    BookmarkTexts texts{"kept", "", "", "", ""};
    EXPECT_FALSE(ParseBookmarkRecord(block.empty() ? nullptr : block.data(), block.size(), texts))
        << "cut after " << size << " bytes";
    EXPECT_EQ(texts.name, "kept");
  }
}

// XOR with the same key twice gives the byte back, so one function serves both building and
// parsing. It works in place: 'H' (0x48) becomes 0xD5.
TEST(ScrambleText, IsItsOwnInverseAndKeepsTheLength) {
  std::string text = "Hello \x80\xff";
  std::string stored = text;
  ScrambleText(stored);
  EXPECT_EQ(stored.size(), text.size());
  // Without the cast a signed char would compare as a negative number and not equal 0xD5.
  EXPECT_EQ(static_cast<uint8_t>(stored[0]), 'H' ^ 0x9D);
  ScrambleText(stored);
  EXPECT_EQ(stored, text);
}
