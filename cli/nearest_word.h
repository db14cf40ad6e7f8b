// The suggestion that the command-line programs (hotsync, webtray-install) make for a mistyped
// command or option: the known word nearest to it, when one is near enough to be meant.
#pragma once

#include <string>
#include <vector>

// The number of edits that turn a into b, each edit one character added, removed or replaced,
// or two neighbouring characters swapped ("lsit" is one edit from "list").
size_t EditDistance(const std::string &a, const std::string &b);

// The candidate nearest to word, the first of several as near; empty when none is within a
// third of word's length (at least two edits) of it.
std::string NearestWord(const std::string &word, const std::vector<std::string> &candidates);

// " (did you mean "x"?)" for the nearest candidate, or empty when there is none.
std::string DidYouMean(const std::string &word, const std::vector<std::string> &candidates);
