#include "kivaro/relay.h"

#include "mozilla_roots.h"

#include "kivaro/project.h"

namespace kivaro::relay {

Settings shipped_settings() {
  Settings settings;
  settings.base_address = project::service_api_origin;
  for (const std::string_view root : mozilla_roots()) {
    settings.trusted_roots_pem.append(root);
    if (!root.ends_with('\n')) {
      settings.trusted_roots_pem.push_back('\n');
    }
  }
  return settings;
}

} // namespace kivaro::relay
