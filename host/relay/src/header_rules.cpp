/*
 * Filters headers by name and, separately, judges whether a header can be written as one line. The
 * filter keeps order and duplicates and does not look at values, so a listed name with a line
 * break in its value passes it and is caught only by header_valid.
 */
#include "header_rules.h"

#include <algorithm>
#include <array>

namespace kivaro::relay {

namespace {

char ascii_lower(char character) {
  if (character >= 'A' && character <= 'Z') {
    return static_cast<char>(character - 'A' + 'a');
  }
  return character;
}

std::string lowered(std::string_view text) {
  std::string result(text);
  std::ranges::transform(result, result.begin(), ascii_lower);
  return result;
}

// Compares exactly, so the caller must lower the name first: "Accept" itself would not match.
bool on_allow_list(std::string_view lowered_name) {
  constexpr std::array<std::string_view, 4> allow_list = {"accept", "authorization", "content-type",
                                                          "x-tenant-code"};
  return std::ranges::find(allow_list, lowered_name) != allow_list.end();
}

bool token_character(char character) {
  const auto byte = static_cast<unsigned char>(character);
  if ((byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') ||
      (byte >= 'A' && byte <= 'Z')) {
    return true;
  }
  constexpr std::string_view punctuation = "!#$%&'*+-.^_`|~";
  return punctuation.find(character) != std::string_view::npos;
}

bool field_value_character(char character) {
  // Where char is signed, a byte such as 0xC3 would be negative and fail the comparison with a
  // space; as unsigned it is 195 and passes.
  const auto byte = static_cast<unsigned char>(character);
  return byte == '\t' || (byte >= ' ' && byte != 0x7F);
}

} // namespace

std::vector<OutgoingHeader>
allowed_headers(const std::vector<std::pair<std::string, std::string>>& headers) {
  std::vector<OutgoingHeader> result;
  for (const auto& [name, value] : headers) {
    std::string name_lowered = lowered(name);
    if (on_allow_list(name_lowered)) {
      result.push_back({std::move(name_lowered), value});
    }
  }
  return result;
}

bool header_valid(std::string_view name, std::string_view value) {
  // all_of is true for an empty range: that lets an empty value through, and is why an empty name
  // needs its own check.
  return !name.empty() && std::ranges::all_of(name, token_character) &&
         std::ranges::all_of(value, field_value_character);
}

} // namespace kivaro::relay
