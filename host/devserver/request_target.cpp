/*
 * Splits a request target by plain text search and compares the Host header with the server's
 * address, decoding and normalizing nothing.
 */
#include "request_target.h"

#include <string>

namespace kivaro::dev {

namespace {
constexpr std::string_view forwarding_prefix = "/api";
constexpr std::string_view own_address = "127.0.0.1";
constexpr std::uint16_t http_port = 80;
} // namespace

// Without a "?" or "#" find_first_of gives npos and the whole target remains. The result views the
// caller's text, so it must not outlive it.
std::string_view path_of(std::string_view target) {
  return target.substr(0, target.find_first_of("?#"));
}

std::optional<std::string> service_path_of(std::string_view target) {
  if (!target.starts_with(forwarding_prefix)) {
    return std::nullopt;
  }
  const std::string_view rest = target.substr(forwarding_prefix.size());
  // Refuses "/apix/y", which passes the prefix test but leaves "x/y".
  if (!rest.starts_with('/')) {
    return std::nullopt;
  }
  return std::string{rest};
}

bool host_is_own(const std::vector<std::string_view>& hosts, std::uint16_t port) {
  if (hosts.size() != 1) {
    return false;
  }
  const std::string_view host = hosts.front();
  const std::string with_port = std::string{own_address} + ":" + std::to_string(port);
  return host == with_port || (port == http_port && host == own_address);
}

} // namespace kivaro::dev
