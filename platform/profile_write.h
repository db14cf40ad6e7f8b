// What both profile implementations refuse before they write.
#pragma once

// Whether a write of value to key of section in file may go ahead: every text given, none
// holding a line break (a URL from the handheld could otherwise add lines of its own to a
// shortcut), and the file not read-only (Windows refuses it; root, who runs the tests, would
// not be stopped by the permission bits that stand for the attribute on POSIX, nor Wine).
bool IsProfileWriteAllowed(const char *section, const char *key, const char *value,
                           const char *file);
// The same but for the file's read-only attribute, for a caller that looks at the file itself.
bool IsProfileTextAllowed(const char *section, const char *key, const char *value,
                          const char *file);
