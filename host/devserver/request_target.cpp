#include "request_target.h"

namespace kivaro::dev {

namespace {
constexpr std::string_view forwarding_prefix = "/api";
}

std::string_view path_of(std::string_view target) {
  return target.substr(0, target.find_first_of("?#"));
}

std::optional<std::string> service_path_of(std::string_view target) {
  if (!target.starts_with(forwarding_prefix)) {
    return std::nullopt;
  }
  const std::string_view rest = target.substr(forwarding_prefix.size());
  if (!rest.starts_with('/')) {
    return std::nullopt;
  }
  return std::string{rest};
}

} // namespace kivaro::dev
