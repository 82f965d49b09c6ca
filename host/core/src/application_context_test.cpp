/*
 * Builds the context from the embedded assets, then from tables with pieces cut away to see each
 * refusal.
 */
#include "kivaro/application_context.h"

#include "kivaro/policy.h"

#include <gtest/gtest.h>

namespace kivaro {
namespace {

TEST(ApplicationContext, GathersWindowPolicyAssetsAndIcon) {
  const auto context = load_application_context(embedded_assets(), std::nullopt);
  EXPECT_EQ(context.window.title, "Kivaro");
  EXPECT_EQ(context.policy, content_security_policy());
  // Adding or removing an embedded asset changes this count.
  EXPECT_EQ(context.assets.size(), 16U);
  // The PNG signature shows that the icon was decompressed, not passed on as stored.
  EXPECT_TRUE(context.icon_png.starts_with("\x89PNG\r\n\x1a\n"));
}

TEST(ApplicationContext, RefusesTablesWithoutStartPageOrIcon) {
  const AssetTable all = embedded_assets();
  // Relies on the start page being the table's first entry.
  const std::vector<Asset> without_start_page(all.begin() + 1, all.end());
  const auto no_start = build_application_context(without_start_page, std::nullopt);
  ASSERT_TRUE(std::holds_alternative<std::string>(no_start));
  EXPECT_EQ(std::get<std::string>(no_start), "the embedded assets have no start page");

  const std::vector<Asset> start_page_only(all.begin(), all.begin() + 1);
  // The icon lookup falls back to the start page here, so the path comparison is what refuses it.
  const auto no_icon = build_application_context(start_page_only, std::nullopt);
  ASSERT_TRUE(std::holds_alternative<std::string>(no_icon));
}

} // namespace
} // namespace kivaro
