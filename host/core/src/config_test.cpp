/*
 * Pins the configuration to literal values, so a change to the program's identity or window fails
 * here until the expected value is changed too.
 */
#include "kivaro/config.h"

#include <gtest/gtest.h>

namespace kivaro {
namespace {

TEST(Configuration, HoldsTheFixedIdentity) {
  EXPECT_EQ(config::product_name, "Kivaro");
  EXPECT_EQ(config::version, "0.1.4");
  EXPECT_EQ(config::bundle_identifier, "africa.kivaro.app");
  EXPECT_EQ(config::package_name, "kivaro");
  EXPECT_EQ(config::authors, "Zarvion Cloud Services");
  EXPECT_EQ(config::description, "Kivaro: your internet account");
  EXPECT_EQ(config::speed_test_origin, "https://speed.cloudflare.com");
}

TEST(Configuration, DescribesTheOneWindow) {
  // The window opens at 420 by 860 and may shrink to 360 by 600, so the minimum has to stay at or
  // below the opening size.
  const auto& window = config::main_window;
  EXPECT_EQ(window.label, "main");
  EXPECT_EQ(window.title, "Kivaro");
  EXPECT_EQ(window.start_page, "index.html");
  EXPECT_EQ(window.inner_size.width, 420);
  EXPECT_EQ(window.inner_size.height, 860);
  EXPECT_EQ(window.minimum_inner_size.width, 360);
  EXPECT_EQ(window.minimum_inner_size.height, 600);
  EXPECT_TRUE(window.centred);
  EXPECT_TRUE(window.resizable);
}

} // namespace
} // namespace kivaro
