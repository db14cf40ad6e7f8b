// Windows wildcard matching ("*", "?", without regard to case) of long file names.
#include "platform/wildcard.h"

#include "platform/fold_case.h"

namespace {

// Greedy match with one backtracking point: the last "*" seen. Linear in practice, never
// exponential.
bool MatchesPlainWildcard(std::string_view pattern, std::string_view name) {
  size_t p = 0, n = 0;
  size_t starPattern = std::string_view::npos, starName = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starPattern = p++;
      starName = n;
      continue;
    }
    if (p < pattern.size() && (pattern[p] == '?' || FoldCase(pattern[p]) == FoldCase(name[n]))) {
      ++p;
      ++n;
      continue;
    }
    if (starPattern == std::string_view::npos)
      return false;
    p = starPattern + 1;
    n = ++starName;
  }
  while (p < pattern.size() && pattern[p] == '*')
    ++p;
  return p == pattern.size();
}

} // namespace

bool MatchesWildcard(std::string_view pattern, std::string_view name) {
  if (MatchesPlainWildcard(pattern, name))
    return true;
  if (pattern.size() < 2 || !pattern.ends_with(".*"))
    return false;
  return name.find('.') == std::string_view::npos &&
         MatchesPlainWildcard(pattern.substr(0, pattern.size() - 2), name);
}
