// The shell hides the ".url" extension of Internet shortcuts whatever the user's settings.
#include "platform/file_title.h"

#include <cctype>

std::string DropShortcutExtension(std::string name) {
  static constexpr char kExtension[] = ".url";
  constexpr size_t kLength = sizeof(kExtension) - 1;
  if (name.size() <= kLength)
    return name;
  for (size_t i = 0; i < kLength; ++i) {
    unsigned char c = static_cast<unsigned char>(name[name.size() - kLength + i]);
    if (std::tolower(c) != kExtension[i])
      return name;
  }
  name.resize(name.size() - kLength);
  return name;
}
