// The shell hides the ".url" extension of Internet shortcuts whatever the user's settings.
#include "platform/file_title.h"

#include "platform/fold_case.h"

std::string DropShortcutExtension(std::string name) {
  static constexpr char kExtension[] = ".url";
  constexpr size_t kLength = sizeof(kExtension) - 1;
  if (name.size() <= kLength || !EndsWithIgnoringCase(name, kExtension))
    return name;
  name.resize(name.size() - kLength);
  return name;
}
