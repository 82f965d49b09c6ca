/*
 * Walks the pattern and the text with two indexes and remembers a single star to return to, so it
 * needs neither recursion nor memory of its own.
 */
#include "wildcard.h"

namespace kivaro::stand_in {

// Greedy, going back to the last star on a mismatch: linear in practice, never
// exponential.
bool matches_wildcard(std::wstring_view pattern, std::wstring_view text) {
  std::size_t at_pattern = 0;
  std::size_t at_text = 0;
  std::size_t star = std::wstring_view::npos;
  std::size_t star_text = 0;
  while (at_text < text.size()) {
    if (at_pattern < pattern.size() &&
        (pattern[at_pattern] == L'?' || pattern[at_pattern] == text[at_text])) {
      ++at_pattern;
      ++at_text;
    } else if (at_pattern < pattern.size() && pattern[at_pattern] == L'*') {
      star = at_pattern++;
      star_text = at_text;
    } else if (star != std::wstring_view::npos) {
      // For *ab against aab, b fails on the second a; the star then takes in one more character
      // and matching restarts at text index 1.
      at_pattern = star + 1;
      at_text = ++star_text;
    } else {
      return false;
    }
  }
  while (at_pattern < pattern.size() && pattern[at_pattern] == L'*') {
    ++at_pattern;
  }
  return at_pattern == pattern.size();
}

} // namespace kivaro::stand_in
