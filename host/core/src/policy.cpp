#include "kivaro/policy.h"

#include "kivaro/config.h"

#include <array>

namespace kivaro {

namespace {

struct Directive {
  std::string_view name;
  std::string_view sources;
};

constexpr std::array fixed_directives{
    Directive{"default-src", "'self'"},
    Directive{"script-src", "'self'"},
    Directive{"style-src", "'self' 'unsafe-inline'"},
    Directive{"img-src", "'self' data: https:"},
    Directive{"font-src", "'self'"},
};

constexpr std::array closed_directives{
    Directive{"object-src", "'none'"},
    Directive{"base-uri", "'none'"},
    Directive{"frame-src", "'none'"},
    Directive{"form-action", "'none'"},
};

} // namespace

std::string content_security_policy(std::optional<std::string_view> bridge_origin) {
  std::string policy;
  for (const auto& directive : fixed_directives) {
    policy.append(directive.name).append(" ").append(directive.sources).append("; ");
  }
  policy.append("connect-src 'self'");
  if (bridge_origin) {
    policy.append(" ").append(*bridge_origin);
  }
  policy.append(" ").append(config::speed_test_origin);
  // The page embeds nothing, sets no base address and submits no form, so none of
  // these may load or go anywhere, not even to the page's own origin.
  for (const auto& directive : closed_directives) {
    policy.append("; ").append(directive.name).append(" ").append(directive.sources);
  }
  return policy;
}

} // namespace kivaro
