// Handheld texts as the terminal shows them: the handheld's bytes are Windows-1252, the
// terminal's character set is the locale's.
#pragma once

#include <string>

// Takes the terminal's character set from the environment (LC_ALL, LC_CTYPE, LANG); call once
// at start-up.
void UseTerminalLocale();

// text (Windows-1252) in the terminal's character set: converted to UTF-8 on a UTF-8 terminal,
// passed through on Windows, where the console and the handheld share the ANSI code page; a
// byte the terminal cannot show, or one that Windows-1252 leaves undefined, becomes "\xNN".
std::string TerminalText(const std::string &text);
