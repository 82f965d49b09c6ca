// Which requests the development server refuses before reading them: changes asked by a
// page of another origin, and bodies too large to hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace kivaro::dev {

// The most a request body may hold; the page's largest request is a few kilobytes.
inline constexpr std::size_t largest_request_body = std::size_t{1024} * 1024;

// The headers a browser sets on a request, each as many times as it arrived.
struct RequestOrigin {
  std::vector<std::string_view> origins;     // Origin
  std::vector<std::string_view> fetch_sites; // Sec-Fetch-Site
};

// A request that may change something (any method but GET and HEAD) goes on only when
// nothing shows it coming from another origin: an Origin other than this server's own
// http://127.0.0.1:port, or a Sec-Fetch-Site other than "same-origin" or "none". Another
// port on 127.0.0.1 is another origin, although the browser calls it the same site.
// Tools that send neither header are let through.
bool may_change(std::string_view method, const RequestOrigin& origin, std::uint16_t port);

} // namespace kivaro::dev
