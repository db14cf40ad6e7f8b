// The Conduit Manager's registrations and the text file in the data folder that keeps them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The registrations file inside the data folder.
constexpr const char *kRegistrationsFileName = "conduits.txt";

// One registered conduit, found by its four-character creator.
struct Registration {
  std::string creator;
  int32_t type = 0;     // as registered
  int32_t priority = 2; // numeric setting
  std::string library;  // the conduit library: a file name in HotSync Manager's folder, or a path
  std::string name;     // shown to the user
  std::string remoteDb; // the handheld's main database
  std::string folder;   // the conduit's folder inside each user's folder
  std::string title;
  std::string localFile; // the conduit's main file inside its folder
};

// A creator: exactly four printable ASCII characters.
bool IsValidCreator(const std::string &creator);

// A name that stays inside a folder as one entry: not empty, not "." or "..", no separator
// and no control character. The folder and the local file of a registration are such names.
bool IsPlainFileName(const std::string &name);

// A text the file can keep in a value: no line break and no other control character.
bool IsStorableText(const std::string &text);

// Reads the registrations of file, in their order. A missing file holds none. False, with a
// one-line reason in error, when the file cannot be read or is not one that we wrote.
bool LoadRegistrations(const std::string &file, std::vector<Registration> &registrations,
                       std::string &error);

// Writes the registrations to file whole: a new file beside it, renamed over the old one, so
// that a crash leaves the old registrations or the new ones. False on any file error; the old
// file is then left as it was.
bool SaveRegistrations(const std::string &file, const std::vector<Registration> &registrations);

// Writes bytes to file whole: a new file beside it, renamed over the old one, so that a crash
// leaves the old contents or the new ones. False on any file error, with why ("FILE: cannot be
// written: REASON") when it is given; the old file is then as it was. The stand-in's own files
// are written this way.
bool ReplaceFileContents(const std::string &file, const std::string &bytes,
                         std::string *why = nullptr);

// The registration of creator, or nullptr.
Registration *FindRegistration(std::vector<Registration> &registrations,
                               const std::string &creator);
