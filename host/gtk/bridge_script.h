// The script the web view runs at the start of every document, before the page's
// own: it installs the bridge object and the link-click listener.
#pragma once

#include <string_view>

namespace kivaro::gtk {

// The name of the script message handler the bridge object posts to.
inline constexpr std::string_view bridge_handler_name = "kivaro";

std::string_view bridge_script();

} // namespace kivaro::gtk
