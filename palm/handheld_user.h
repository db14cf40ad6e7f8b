// The HotSync user a handheld belongs to, kept as a device keeps it beside its databases: its
// name and a number drawn when the user was given to the handheld. A folder handheld keeps it
// in DIR/HotSyncUser.txt.
#pragma once

#include <cstdint>
#include <string>

#include "palm/palm_api.h"

namespace palm {

constexpr const char *kHandheldUserFileName = "HotSyncUser.txt";

struct HandheldUser {
  std::string name; // empty: the handheld has no user yet
  uint32_t id = 0;

  bool operator==(const HandheldUser &) const = default;
};

// Reads the user of the handheld in folder into *user; a folder without the file has none.
// False, with *why naming the file, when it cannot be read or is not one we wrote.
PALM_API bool LoadHandheldUser(const std::string &folder, HandheldUser *user, std::string *why);

// Gives the handheld in folder the user `name` under a newly drawn id, written whole through a
// new file renamed over the old one. False, with *why, when it cannot be written; the old user
// is then kept.
PALM_API bool SaveHandheldUser(const std::string &folder, const std::string &name,
                               HandheldUser *user, std::string *why);

} // namespace palm
