// Handheld texts as the terminal shows them and as it gives them: the handheld's bytes are
// Windows-1252, the terminal's character set is the locale's.
//
// Every message of the host is in the terminal's character set. An ANSI value (a path, a HotSync
// user, a registration's field, a text of the handheld or of the HotSync log) enters a message
// through TerminalText where the message is composed, and so does a reason (why) that palm/ or
// platform/ gives, where the host receives it; the reasons the host's own functions give are in
// the terminal's character set already. What the terminal gave (a word of the command line echoed
// back, the why of HandheldText) is shown as it is.
#pragma once

#include <string>

// Takes the terminal's character set from the environment (LC_ALL, LC_CTYPE, LANG); call once
// at start-up.
void UseTerminalLocale();

// text (Windows-1252) in the terminal's character set: converted to UTF-8 on a UTF-8 terminal,
// passed through on Windows, where the console and the handheld share the ANSI code page; a
// byte the terminal cannot show, or one that Windows-1252 leaves undefined, becomes "\xNN".
std::string TerminalText(const std::string &text);

// The reverse of TerminalText: typed, in the terminal's character set, as the handheld keeps it
// (Windows-1252) in text. On a UTF-8 terminal it is converted from UTF-8; on Windows it passes
// through; in any other locale (natively the C locale's ASCII) only ASCII is taken, as only
// ASCII is shown there. On a UTF-8 terminal a letter typed with a combining mark is first
// composed (ComposedForWindows1252), as the normalisation form C would. False, with why naming the first character that Windows-1252 cannot
// hold or the first byte that the terminal's character set does not give, when it cannot be.
bool HandheldText(const std::string &typed, std::string &text, std::string &why);
