#include "kivaro/relay.h"

#include "mozilla_roots.h"

namespace kivaro::relay {

namespace {

constexpr std::string_view service_api_origin = "https://api.zarvion.net";

} // namespace

Settings shipped_settings() {
  Settings settings;
  settings.base_address = service_api_origin;
  for (const std::string_view root : mozilla_roots()) {
    settings.trusted_roots_pem.append(root);
    if (!root.ends_with('\n')) {
      settings.trusted_roots_pem.push_back('\n');
    }
  }
  return settings;
}

} // namespace kivaro::relay
