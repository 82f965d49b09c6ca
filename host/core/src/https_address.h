// The form in which the URL opener hands an https address to the system: rebuilt from
// its parsed parts, so that the system's handler reads the same host as the scope did.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kivaro {

// The longest address handed to the system; browsers and shells differ beyond it.
inline constexpr std::size_t longest_https_address = 2048;

// `after_scheme` is what follows "https:". Nothing when the address has no host the
// opener can name unambiguously, carries a user name or password, holds a control
// character, or comes out longer than longest_https_address.
std::optional<std::string> https_for_system(std::string_view after_scheme);

} // namespace kivaro
