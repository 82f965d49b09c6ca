// The screens another start of the program, or a reminder's action, may open: a fixed
// list of names, each with the page address it leads to. A name not in the list opens
// the home screen, so nothing from outside the program ever reaches the page.
//
//   renew     "#/pay"       the home renewal screen
//   bundles   "#/hotspot"   the hotspot screen with its Buy Wi-Fi list
//   help      "#/help"      help
//   home      "#/"          the start screen: home, hotspot or sign-in, as the page decides
#pragma once

#include <string>
#include <string_view>

namespace kivaro {

inline constexpr std::string_view renew_screen = "renew";
inline constexpr std::string_view bundles_screen = "bundles";
inline constexpr std::string_view home_screen = "home";

// The page address's hash for the screen named.
std::string_view screen_route(std::string_view name);

// The hash a starting program's window opens with: none for a name that leads home, so
// that a plain start opens the start page's own address.
std::string_view start_route(std::string_view name);

// The script that takes a page already shown to the screen named, through the page's own
// router: it sets the address's hash, which the page follows.
std::string screen_script(std::string_view name);

} // namespace kivaro
