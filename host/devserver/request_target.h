// How the development server reads a request's target.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivaro::dev {

// The target without its query, as the asset lookup wants it.
std::string_view path_of(std::string_view target);

// The page's same-origin transport sends "/api" followed by the service path; this
// is the service path (query included) for such a target, and nothing for any other.
std::optional<std::string> service_path_of(std::string_view target);

// A page on another site can point a name of its own at 127.0.0.1 and then reach this
// server as that name; its requests carry that name as their Host. So a request is
// answered only when its one Host header is this server's own address and port (the
// port may go unsaid only where it is http's own, 80). `hosts` are every Host header of
// the request, in order.
bool host_is_own(const std::vector<std::string_view>& hosts, std::uint16_t port);

} // namespace kivaro::dev
