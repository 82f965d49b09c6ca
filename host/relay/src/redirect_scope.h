// Which redirects the relay lets the client follow: only those that stay on the origin
// the call was sent to, so that a service (or whoever answers for it) cannot send the
// page's request, its authorization header included, to another host or port.
#pragma once

#include <string_view>

namespace kivaro::relay {

// True when `location`, read as the client reads it (relative to `from_address`), names
// the same scheme, host and port as `from_address`; false for anything it cannot read.
bool redirect_stays_on_origin(std::string_view from_address, std::string_view location);

} // namespace kivaro::relay
