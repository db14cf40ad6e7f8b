// The standard streams on Windows: the run-time's _isatty and _setmode, and the ANSI code page.
#include "platform/console.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>

bool StandardInputIsTerminal() {
  return _isatty(_fileno(stdin)) != 0;
}

void WriteStandardStreamsAsBinary() {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

bool LocaleIsUtf8() {
  return GetACP() == CP_UTF8;
}
