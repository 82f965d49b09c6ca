// Where the page lives in this backend. The web view does not let a program serve
// http itself, so the page has a scheme of its own; it never changes, because the
// page's local storage belongs to this origin.
#pragma once

#include <string_view>

namespace kivaro::gtk {

inline constexpr std::string_view page_scheme_name = "kivaro";
inline constexpr std::string_view page_origin = "kivaro://localhost/";

} // namespace kivaro::gtk
