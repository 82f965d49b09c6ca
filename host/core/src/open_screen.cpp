/*
 * Turns a screen's name into a route through a fixed table, with home for names not in it. The
 * start route and the script are both built on that lookup, so a caller's text never reaches
 * either.
 */
#include "kivaro/open_screen.h"

#include <array>
#include <utility>

namespace kivaro {

namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 4> screens = {{
    {renew_screen, "#/pay"},
    {bundles_screen, "#/hotspot"},
    {"help", "#/help"},
    {home_screen, "#/"},
}};

} // namespace

std::string_view screen_route(std::string_view name) {
  for (const auto& [screen, route] : screens) {
    if (screen == name) {
      return route;
    }
  }
  return "#/";
}

std::string_view start_route(std::string_view name) {
  const std::string_view route = screen_route(name);
  // Unknown names have become "#/" by now, so they give the empty route just as home does.
  return route == screen_route(home_screen) ? std::string_view{} : route;
}

std::string screen_script(std::string_view name) {
  // Only a route of the table enters the script.
  return "location.hash = '" + std::string{screen_route(name)} + "';";
}

} // namespace kivaro
