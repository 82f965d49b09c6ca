// The URL opener: hands an address to the system's handler for its scheme.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kivaro::gtk {

inline constexpr std::string_view refused_address_message = "refused";

// Nothing when the address was handed over; why not otherwise.
std::optional<std::string> open_address(std::string_view address);

} // namespace kivaro::gtk
