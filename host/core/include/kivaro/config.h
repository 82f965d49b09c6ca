// The application's fixed configuration: identity, the one window and the origins
// the page may reach. Everything is decided at build time; nothing is read at run time.
#pragma once

#include "kivaro/project.h"

#include <string_view>

namespace kivaro::config {

inline constexpr std::string_view product_name = "Kivaro";
inline constexpr std::string_view version = project::version;
inline constexpr std::string_view bundle_identifier = "africa.kivaro.app";
inline constexpr std::string_view package_name = "kivaro";
inline constexpr std::string_view authors = "Zarvion Cloud Services";
inline constexpr std::string_view description = "Kivaro: your internet account";

// The page's phone speed test downloads from here; the policy must let it connect.
inline constexpr std::string_view speed_test_origin = project::speed_test_origin;

struct Size {
  int width = 0;
  int height = 0;
};

struct WindowSettings {
  std::string_view label;
  std::string_view title;
  std::string_view start_page; // relative to the page origin
  Size inner_size;             // logical pixels
  Size minimum_inner_size;
  bool centred = true;
  bool resizable = true;
};

inline constexpr WindowSettings main_window{
    .label = "main",
    .title = product_name,
    .start_page = "index.html",
    .inner_size = {.width = 420, .height = 860},
    .minimum_inner_size = {.width = 360, .height = 600},
};

} // namespace kivaro::config
