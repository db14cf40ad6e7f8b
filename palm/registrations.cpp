// The registrations file: one "conduit CREATOR" line per registration followed by its
// "key value" lines; "#" lines are comments. Read with CRLF or LF line ends.
#include "palm/registrations.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/ansi_path.h"
#include "platform/durable_file.h"
#include "platform/last_error.h"

namespace {

// Keeps conduit registrations as lines of text and reads them back. Saving builds the whole text
// in memory and hands it to ReplaceFileContents; loading walks the lines, where a "conduit" line
// opens a registration and the lines after it fill in the one opened last. Both directions use the
// kTextFields table, so the keys written and the keys understood stay the same. The Is...
// functions are checks for callers to make beforehand, as saving does not check what it writes.
constexpr const char *kHeading = "# Conduit registrations of the stand-in HotSync Manager.";

// Where each text field of a registration is kept, by key.
struct TextField {
  const char *key;
  std::string Registration::*field;
};
// A text field added here is both saved and loaded; a key renamed or removed makes
// LoadRegistrations refuse files that still hold the old one.
constexpr TextField kTextFields[] = {
    {"library", &Registration::library},    {"name", &Registration::name},
    {"remote-db", &Registration::remoteDb}, {"folder", &Registration::folder},
    {"title", &Registration::title},        {"local-file", &Registration::localFile},
};

// A whole decimal number, optionally signed, that fits 32 bits.
bool ParseNumber(const std::string &text, int32_t &number) {
  // The longest number that fits, "-2147483648", has 11 characters.
  if (text.empty() || text.size() > 11)
    return false;
  size_t used = 0;
  long long value = 0;
  // stoll throws when the text does not begin with a number.
  try {
    value = std::stoll(text, &used, 10);
  } catch (...) {
    return false;
  }
  // A used count short of the size means trailing characters, as in "12x", where it is 2 of 3.
  if (used != text.size() || value < INT32_MIN || value > INT32_MAX)
    return false;
  number = static_cast<int32_t>(value);
  return true;
}

// Sets key of registration to value; false for a key we never write or a bad number.
bool SetField(Registration &registration, const std::string &key, const std::string &value) {
  if (key == "type")
    return ParseNumber(value, registration.type);
  if (key == "priority")
    return ParseNumber(value, registration.priority);
  for (const TextField &text : kTextFields) {
    if (key == text.key) {
      registration.*text.field = value;
      return true;
    }
  }
  return false;
}

} // namespace

bool IsValidCreator(const std::string &creator) {
  if (creator.size() != 4)
    return false;
  // Read as unsigned, bytes from 0x80 up are large rather than negative, and so fail the upper
  // bound.
  for (unsigned char c : creator) {
    if (c < 0x20 || c > 0x7E)
      return false;
  }
  return true;
}

// Bytes from 0x80 up pass, so text in an ANSI code page can be stored.
bool IsStorableText(const std::string &text) {
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7F)
      return false;
  }
  return true;
}

bool IsPlainFileName(const std::string &name) {
  if (name.empty() || name == "." || name == "..")
    return false;
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':')
      return false;
  }
  return true;
}

bool LoadRegistrations(const std::string &file, std::vector<Registration> &registrations,
                       std::string &error) {
  registrations.clear();
  std::error_code missing;
  if (!std::filesystem::exists(PathFromAnsi(file), missing))
    return true;
  // Opened as binary, so a CR before the line feed arrives here on every platform and is removed
  // below.
  std::ifstream in(PathFromAnsi(file), std::ios::binary);
  if (!in) {
    error = file + ": cannot be read: " + LastErrorText();
    return false;
  }
  std::string line;
  for (unsigned number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    if (line.empty() || line[0] == '#')
      continue;
    // Only the first space divides: "title My Notes" gives the value "My Notes". A line without a
    // space is all key, with an empty value.
    size_t space = line.find(' ');
    std::string key = line.substr(0, space);
    std::string value = space == std::string::npos ? std::string() : line.substr(space + 1);
    // With a bad creator the line falls through to SetField, which knows no key "conduit", and the
    // file is refused.
    if (key == "conduit" && IsValidCreator(value)) {
      registrations.push_back(Registration{});
      registrations.back().creator = value;
      continue;
    }
    // The empty test comes first because back() needs an element; it also refuses a key line
    // before the first "conduit" line.
    if (registrations.empty() || !SetField(registrations.back(), key, value)) {
      error = file + ":" + std::to_string(number) + ": not a registration line";
      registrations.clear();
      return false;
    }
  }
  // The loop also ends at the normal end of the file; only bad() tells a read error from that.
  if (in.bad()) {
    error = file + ": cannot be read: " + LastErrorText();
    registrations.clear();
    return false;
  }
  return true;
}

// Values go out as they are, so a line break in one would be read back as a separate line;
// IsStorableText refuses such text.
bool SaveRegistrations(const std::string &file, const std::vector<Registration> &registrations) {
  std::ostringstream text;
  text << kHeading << "\n";
  for (const Registration &registration : registrations) {
    text << "\nconduit " << registration.creator << "\n";
    text << "type " << registration.type << "\n";
    text << "priority " << registration.priority << "\n";
    for (const TextField &field : kTextFields)
      text << field.key << " " << registration.*field.field << "\n";
  }
  return ReplaceFileContents(file, text.str());
}

bool ReplaceFileContents(const std::string &file, const std::string &bytes, std::string *why) {
  if (ReplaceFile(file, bytes, ".new", true))
    return true;
  if (why != nullptr)
    *why = file + ": cannot be written: " + LastErrorText();
  return false;
}

// Returns the first match, as loading does not refuse a repeated creator. The pointer is into the
// vector and stops being valid when the vector reallocates or the element is moved or erased.
Registration *FindRegistration(std::vector<Registration> &registrations,
                               const std::string &creator) {
  for (Registration &registration : registrations) {
    if (registration.creator == creator)
      return &registration;
  }
  return nullptr;
}
