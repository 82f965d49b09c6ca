// The content security policy sent with every HTML document of the page.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kivaro {

// A bridge whose transport is an origin of its own names it here so the page may
// connect to it; a bridge without one passes nothing, and no unused source is listed.
std::string content_security_policy(std::optional<std::string_view> bridge_origin = std::nullopt);

} // namespace kivaro
