// Windows wildcard matching of file names, on the long names alone.
#pragma once

#include <string_view>

// True when name matches pattern as Windows matches it: "*" stands for any run of characters,
// "?" for exactly one, letters A to Z match without regard to case, and a pattern ending in
// ".*" also matches names without that extension (so "*.*" matches every name).
bool MatchesWildcard(std::string_view pattern, std::string_view name);
