// The relay's checks of a call's path and method, made before anything is sent.
#pragma once

#include "kivaro/relay.h"

#include <optional>
#include <string_view>

namespace kivaro::relay {

// True when the path may follow the base address: under "/api/", no way out of it
// ("..", "//", "%" before the query), no user part ("@"), no backslash, and nothing
// outside printable ASCII.
bool path_allowed(std::string_view path);

// True for "GET", "POST", "PUT", "PATCH" and "DELETE", compared exactly.
bool method_allowed(std::string_view method);

// The refusal of a call whose path or method fails; the path is judged first.
std::optional<Error> argument_refusal(std::string_view path, std::string_view method);

} // namespace kivaro::relay
