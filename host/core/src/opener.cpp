/*
 * Decides which addresses may leave for the system and passes them on. The prefix test comes
 * first, then address_for_system reshapes the address, and the caller's function receives the
 * reshaped text, not the original.
 */
#include "kivaro/opener.h"

#include <algorithm>
#include <array>

namespace kivaro {

namespace {

// The slashes belong to the https prefix, so "https:host" is not admitted.
constexpr std::array admitted_prefixes{std::string_view{"https://"}, std::string_view{"tel:"},
                                       std::string_view{"mailto:"}};

char lower_ascii(char character) {
  if (character >= 'A' && character <= 'Z') {
    return static_cast<char>(character - 'A' + 'a');
  }
  return character;
}

// Schemes are case-insensitive: "HTTPS://" names the same scheme as "https://".
bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  // std::equal reads as many characters of the text as the prefix has, so a shorter text must be
  // turned away first.
  if (text.size() < prefix.size()) {
    return false;
  }
  return std::equal(prefix.begin(), prefix.end(), text.begin(),
                    [](char expected, char actual) { return expected == lower_ascii(actual); });
}

} // namespace

bool opener_admits(std::string_view address) {
  return std::any_of(
      admitted_prefixes.begin(), admitted_prefixes.end(),
      [address](std::string_view prefix) { return starts_with_ignoring_case(address, prefix); });
}

std::optional<std::string> open_in_scope(std::string_view address, const SystemOpener& open) {
  if (!opener_admits(address)) {
    return std::string{refused_address_message};
  }
  const auto shaped = address_for_system(address);
  // An admitted prefix is not enough: "tel:" without a digit has no form for the system.
  if (!shaped) {
    return std::string{refused_address_message};
  }
  return open(*shaped);
}

} // namespace kivaro
