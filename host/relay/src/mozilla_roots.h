// The root list that Mozilla publishes for TLS server authentication, one PEM
// certificate per entry, built in from the copy on the build machine.
#pragma once

#include <span>
#include <string_view>

namespace kivaro::relay {

std::span<const std::string_view> mozilla_roots();

} // namespace kivaro::relay
