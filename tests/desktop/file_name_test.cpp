// The file-name escape: the ten characters, the names that would reach another file, and the
// way back.
#include "conduit/desktop/file_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Encoded(const char *name) {
  return EncodeFileName(name).get();
}
std::string EncodedFolder(const char *name) {
  return EncodeFolderName(name).get();
}
std::string Decoded(const char *name) {
  return DecodeFileName(name).get();
}

struct EncodeCase {
  const char *name;
  const char *file;   // EncodeFileName
  const char *folder; // EncodeFolderName
};

const EncodeCase kEncodeCases[] = {
    // Ordinary names are copied as they stand.
    {"News", "News", "News"},
    {"Caf\xe9 & Bar - 2", "Caf\xe9 & Bar - 2", "Caf\xe9 & Bar - 2"},
    {" lead", " lead", " lead"},
    {"Example Inc.", "Example Inc.", "Example Inc%2e"},
    {"console", "console", "console"},
    {"COM10", "COM10", "COM10"},
    {"CONTACTS.txt", "CONTACTS.txt", "CONTACTS.txt"},
    // The ten characters, in lower-case hex.
    {"a:b", "a%3ab", "a%3ab"},
    {"\"%*/:<>?\\|", "%22%25%2a%2f%3a%3c%3e%3f%5c%7c", "%22%25%2a%2f%3a%3c%3e%3f%5c%7c"},
    {"100%", "100%25", "100%25"},
    {"../x", "..%2fx", "..%2fx"},
    {"..\\x", "..%5cx", "..%5cx"},
    // Names that would make the folder the Favorites folder itself or its parent.
    {"", "%00", "%00"},
    {".", ".", "%2e"},
    {"..", "..", ".%2e"},
    {"...", "...", "..%2e"},
    {" ", " ", "%20"},
    {"a. ", "a. ", "a.%20"},
    // Device names, alone or before a dot, any case.
    {"CON", "%43ON", "%43ON"},
    {"con", "%63on", "%63on"},
    {"Prn", "%50rn", "%50rn"},
    {"aux.html", "%61ux.html", "%61ux.html"},
    {"NUL .txt", "%4eUL .txt", "%4eUL .txt"},
    {"nul.", "%6eul.", "%6eul%2e"},
    {"COM1", "%43OM1", "%43OM1"},
    {"com9.x.y", "%63om9.x.y", "%63om9.x.y"},
    {"LPT0", "%4cPT0", "%4cPT0"},
    {"lpt\xb9", "%6cpt\xb9", "%6cpt\xb9"},
};

TEST(EncodeFileName, EscapesWhatAFileNameCannotHold) {
  for (const EncodeCase &c : kEncodeCases) {
    EXPECT_EQ(Encoded(c.name), c.file) << c.name;
    EXPECT_EQ(EncodedFolder(c.name), c.folder) << c.name;
  }
}

TEST(DecodeFileName, ReversesBothEncodings) {
  for (const EncodeCase &c : kEncodeCases) {
    EXPECT_EQ(Decoded(c.file), c.name) << c.file;
    EXPECT_EQ(Decoded(c.folder), c.name) << c.folder;
  }
}

TEST(DecodeFileName, ReadsNamesTheUserMade) {
  const struct {
    const char *onDisk;
    const char *name;
  } cases[] = {
      {"a%3Ab", "a:b"},     // either case of hex digits
      {"a%3ab", "a:b"},     //
      {"100%25", "100%"},   //
      {"plain", "plain"},   //
      {"100%", "100%"},     // a "%" at the end stays
      {"5%", "5%"},         //
      {"%4", "%4"},         // too short for an escape
      {"50%off", "50%off"}, // no hex digits after it
      {"%zz1", "%zz1"},     //
      {"%%41", "%%41"},     // the "%" and its two characters stay together
      {"%41%42", "AB"},     //
  };
  for (const auto &c : cases)
    EXPECT_EQ(Decoded(c.onDisk), c.name) << c.onDisk;
}

} // namespace
