/*
 * Checks the three lookups together on each name, so that the route, the script and the start
 * route cannot drift apart.
 */
#include "kivaro/open_screen.h"

#include <gtest/gtest.h>

namespace kivaro {
namespace {

TEST(OpenScreen, OnlyTheListsNamesLeadAnywhereButHome) {
  using namespace std::string_view_literals;
  struct Case {
    std::string_view name;
    std::string_view route;
  };
  // Names must match exactly, in case and length. The sv suffix keeps the text after the zero
  // byte; as a plain C string it would end there and match "renew".
  const Case cases[] = {
      {"renew", "#/pay"},
      {"bundles", "#/hotspot"},
      {"help", "#/help"},
      {"home", "#/"},
      {"Renew", "#/"},
      {"renew ", "#/"},
      {"pay", "#/"},
      {"", "#/"},
      {"renew\0x"sv, "#/"},
      {"'; alert(1); '", "#/"},
      {"../renew", "#/"},
      {"#/pay", "#/"},
  };
  for (const auto& [name, route] : cases) {
    EXPECT_EQ(screen_route(name), route) << name;
    EXPECT_EQ(screen_script(name), "location.hash = '" + std::string{route} + "';") << name;
    // A window opening on home opens the start page's own address, without a hash.
    EXPECT_EQ(start_route(name), route == "#/" ? "" : route) << name;
  }
}

} // namespace
} // namespace kivaro
