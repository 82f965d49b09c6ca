/*
 * Parses a version by eating the text from the front: parse_version calls take_number up to three
 * times on one view, and each call strips what it read, so "0.2.0" leaves "2.0", then "0", then
 * nothing.
 */
#include "version.h"

#include <array>

namespace kivaro::update {

namespace {

constexpr std::size_t most_digits = 6;

// Reads one number and the separator after it (none after the last).
std::optional<std::uint32_t> take_number(std::string_view& rest, bool last) {
  std::uint32_t number = 0;
  std::size_t digits = 0;
  while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') {
    number = number * 10 + static_cast<std::uint32_t>(rest[digits] - '0');
    ++digits;
  }
  // Six digits reach 999999, well inside 32 bits; a longer run may wrap while it is read but is
  // refused here. Leading zeros pass: "01" reads as 1.
  if (digits == 0 || digits > most_digits) {
    return std::nullopt;
  }
  rest.remove_prefix(digits);
  if (last) {
    return rest.empty() ? std::optional{number} : std::nullopt;
  }
  if (rest.empty() || rest.front() != '.') {
    return std::nullopt;
  }
  rest.remove_prefix(1);
  return number;
}

} // namespace

std::optional<Version> parse_version(std::string_view text) {
  std::array<std::uint32_t, 3> parts{};
  for (std::size_t index = 0; index < parts.size(); ++index) {
    const auto number = take_number(text, index + 1 == parts.size());
    if (!number) {
      return std::nullopt;
    }
    parts.at(index) = *number;
  }
  return Version{parts[0], parts[1], parts[2]};
}

} // namespace kivaro::update
