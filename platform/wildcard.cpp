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

// Whether text holds no wildcard.
bool IsPlainText(std::string_view text) {
  return text.find_first_of("*?") == std::string_view::npos;
}

// Whether name ends in suffix, letters compared without regard to case.
bool EndsWithFolded(std::string_view name, std::string_view suffix) {
  if (name.size() < suffix.size())
    return false;
  name.remove_prefix(name.size() - suffix.size());
  for (size_t i = 0; i < suffix.size(); ++i) {
    if (FoldCase(suffix[i]) != FoldCase(name[i]))
      return false;
  }
  return true;
}

} // namespace

bool MatchesWildcard(std::string_view pattern, std::string_view name) {
  // The patterns of every listing: all names, and those of one extension.
  if (pattern == "*" || pattern == "*.*")
    return true;
  if (pattern.starts_with('*') && IsPlainText(pattern.substr(1)))
    return EndsWithFolded(name, pattern.substr(1));
  if (MatchesPlainWildcard(pattern, name))
    return true;
  if (pattern.size() < 2 || !pattern.ends_with(".*"))
    return false;
  return name.find('.') == std::string_view::npos &&
         MatchesPlainWildcard(pattern.substr(0, pattern.size() - 2), name);
}
