// The fixed names of what the conduit reads and writes in the Favorites folder: Internet
// shortcut files, the folder settings in desktop.ini, and the category of the root's shortcuts.
#pragma once

// An Internet shortcut is a profile file "<encoded name>.url" holding its URL in one key.
constexpr const char *kShortcutExtension = ".url";
constexpr const char *kShortcutPattern = "*.url";
constexpr const char *kShortcutSection = "InternetShortcut";
constexpr const char *kShortcutUrlKey = "URL";
// What a shortcut without a URL key reads as; such a file is no bookmark. A line break, which no
// value of a profile file can hold, so that every URL a shortcut holds is read as a URL.
constexpr const char *kNoShortcutUrl = "\n";

// A subfolder's desktop.ini says whether the folder takes part: "Synchronize" 0 excludes it;
// a missing file, section or key reads as 1.
constexpr const char *kFolderSettingsFile = "desktop.ini";
constexpr const char *kFolderSettingsSection = "Web Tray";
constexpr const char *kSynchronizeKey = "Synchronize";
constexpr int kSynchronizeDefault = 1;

// The category of the shortcuts directly in the Favorites folder.
constexpr const char *kUnfiledCategory = "unfiled";
