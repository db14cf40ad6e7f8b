// The standard streams natively: isatty and the locale's code set from nl_langinfo.
#include "platform/console.h"

#include <langinfo.h>
#include <unistd.h>

#include <cstring>

bool StandardInputIsTerminal() {
  return isatty(STDIN_FILENO) != 0;
}

void WriteStandardStreamsAsBinary() {}

bool LocaleIsUtf8() {
  const char *codeset = nl_langinfo(CODESET);
  return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}
