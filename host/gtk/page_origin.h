// Where the page lives in this backend. The web view does not let a program serve
// http itself, so the page has a scheme of its own; it never changes, because the
// page's local storage belongs to this origin.
#pragma once

#include "kivaro/config.h"

#include <string>
#include <string_view>

namespace kivaro::gtk {

inline constexpr std::string_view page_scheme = "kivaro";
inline constexpr std::string_view page_host = "localhost";
inline constexpr std::string_view page_origin = "kivaro://localhost/";

inline bool is_page_address(std::string_view address) {
  return address.starts_with(page_origin);
}

inline std::string start_address() {
  return std::string{page_origin} + std::string{config::main_window.start_page};
}

} // namespace kivaro::gtk
