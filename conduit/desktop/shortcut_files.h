// Deleting the Internet shortcuts of one folder: shared by the category deletion and the
// clearing of the Favorites folder.
#pragma once

#include <string>

enum class ShortcutFailure {
  Stop,     // stop at the first shortcut that cannot be deleted
  PassOver, // leave it and go on with the next
};

// Deletes every "*.url" file directly in folder (ending in a separator), in enumeration order.
// False when a deletion failed.
bool DeleteShortcutsIn(const std::string &folder, ShortcutFailure onFailure);
