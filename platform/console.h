// The program's standard streams, the terminal behind them and the character set of the
// locale that the program set for it.
#pragma once

// Whether standard input is a terminal.
bool StandardInputIsTerminal();

// Makes standard output and standard error write "\n" as it stands: on Windows they leave the
// text mode, which writes "\r\n" for it; natively they do already.
void WriteStandardStreamsAsBinary();

// Whether the characters of the C library's locale (LC_CTYPE, as setlocale last set it) are
// UTF-8: natively its code set; on Windows, whether the ANSI code page is UTF-8.
bool LocaleIsUtf8();
