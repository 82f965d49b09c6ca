/*
 * Compares the Origin and Sec-Fetch-Site values of a changing request with the server's own
 * origin, as exact text.
 */
#include "request_gate.h"

#include <algorithm>
#include <string>

namespace kivaro::dev {

namespace {
constexpr std::uint16_t http_port = 80;
} // namespace

bool may_change(std::string_view method, const RequestOrigin& origin, std::uint16_t port) {
  if (method == "GET" || method == "HEAD") {
    return true;
  }
  std::string own = "http://127.0.0.1";
  // Browsers leave http's default port out of Origin, so 8787 is appended but 80 is not.
  if (port != http_port) {
    own.append(":").append(std::to_string(port));
  }
  // all_of holds for an empty list, so an absent header passes, while one foreign value among
  // several refuses.
  const bool origins_own =
      std::ranges::all_of(origin.origins, [&own](std::string_view value) { return value == own; });
  const bool sites_own = std::ranges::all_of(origin.fetch_sites, [](std::string_view value) {
    return value == "same-origin" || value == "none";
  });
  return origins_own && sites_own;
}

} // namespace kivaro::dev
