// Where the page lives in this backend: an http virtual host that the web view asks
// the host for. It never changes, because the page's local storage belongs to this
// origin. The .localhost name can never reach the network.
#pragma once

#include <string_view>

namespace kivaro::win32 {

inline constexpr std::string_view page_origin = "http://kivaro.localhost/";

} // namespace kivaro::win32
