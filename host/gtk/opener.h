// The system's side of the URL opener: the desktop's default handler for the address's
// scheme. The opener's scope (kivaro/opener.h) decides what reaches it.
#pragma once

#include <optional>
#include <string>

namespace kivaro::gtk {

// Nothing when the address was handed over; why not otherwise.
std::optional<std::string> open_with_desktop(const std::string& address);

} // namespace kivaro::gtk
