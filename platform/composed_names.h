// Texts composed before they are converted to Windows-1252: a bookmark file or a terminal may
// spell "é" as "e" and a combining acute accent, which the code page has no byte for.
#pragma once

#include <string>
#include <string_view>

// utf8 (UTF-8) in the normalisation form C as far as Windows-1252 can hold the result: each
// Latin letter followed by a combining mark that composes with it into a letter of the code
// page becomes that letter, and the few characters that the form C replaces by one of the code
// page (the Kelvin and Angstrom signs, the Greek question mark and ano teleia, the spacing
// Greek grave and acute, the combining tone marks) become it. Everything else is left as it is:
// what this leaves apart would become "?" in Windows-1252 after the full normalisation too. Text
// that is not UTF-8 comes back unchanged.
std::string ComposedForWindows1252(std::string_view utf8);
