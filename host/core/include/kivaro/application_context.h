// Everything the host needs before its window opens, built once and read-only after.
#pragma once

#include "kivaro/assets.h"
#include "kivaro/config.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace kivaro {

inline constexpr std::string_view icon_path = "/img/icon.png";

struct ApplicationContext {
  config::WindowSettings window;
  AssetTable assets;
  std::string policy;
  std::string icon_png; // the application icon, for the window and the task bar
};

std::variant<ApplicationContext, std::string>
build_application_context(AssetTable assets, std::optional<std::string_view> bridge_origin);

// Builds the context on a thread of its own with an 8 MiB stack and waits for it;
// a failure of either is a fatal stop.
ApplicationContext load_application_context(AssetTable assets,
                                            std::optional<std::string_view> bridge_origin);

} // namespace kivaro
