// The profile reader against any file: reads of a shortcut's keys end without a fault, and a
// write of one key reads back as written and leaves every other key as it read before.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "platform/profile.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/fuzz_folder.h"

namespace {

struct Key {
  const char *section;
  const char *key;
};

// Keys that shortcuts and desktop.ini files hold, in letter cases of their own.
constexpr Key kOtherKeys[] = {
    {"InternetShortcut", "IconFile"},
    {"internetshortcut", "modified"},
    {"DEFAULT", "BASEURL"},
    {"Web Tray", "Synchronize"},
    {"", ""},
};
constexpr const char *kSection = "InternetShortcut";
constexpr const char *kKey = "URL";
constexpr const char *kValue = "http://fuzz.example/a b";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string file = EmptiedFuzzFolder("profile") + "shortcut.url";
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char *>(data), std::streamsize(size));

  char buffer[16];
  ReadProfileString(kSection, kKey, "none", buffer, sizeof buffer, file.c_str());
  std::string before[std::size(kOtherKeys)];
  for (size_t i = 0; i < std::size(kOtherKeys); ++i)
    before[i] = ReadProfileText(kOtherKeys[i].section, kOtherKeys[i].key, "-", file.c_str());
  ReadProfileInt("Web Tray", "Synchronize", 7, file.c_str());

  FUZZ_CHECK(WriteProfileString(kSection, kKey, kValue, file.c_str()));
  FUZZ_CHECK(ReadProfileText(kSection, kKey, "-", file.c_str()) == kValue);
  for (size_t i = 0; i < std::size(kOtherKeys); ++i)
    FUZZ_CHECK(ReadProfileText(kOtherKeys[i].section, kOtherKeys[i].key, "-", file.c_str()) ==
               before[i]);
  return 0;
}
