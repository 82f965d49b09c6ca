#include "kivaro/page_origin.h"

#include <gtest/gtest.h>

namespace kivaro {
namespace {

constexpr std::string_view own_scheme = "kivaro://localhost/";
constexpr std::string_view virtual_host = "http://kivaro.localhost/";

TEST(PageOrigin, OnlyAddressesOnTheOriginArePageAddresses) {
  const struct {
    std::string_view origin;
    std::string_view address;
    std::optional<std::string_view> path; // nothing: not on the page origin
  } cases[] = {
      {own_scheme, "kivaro://localhost/", "/"},
      {own_scheme, "kivaro://localhost/index.html", "/index.html"},
      {own_scheme, "kivaro://localhost/index.html#/pay?x=1", "/index.html"},
      {own_scheme, "kivaro://localhost/fonts/Inter.woff2?v=2", "/fonts/Inter.woff2"},
      {own_scheme, "kivaro://localhost/../etc/passwd", "/../etc/passwd"},
      {own_scheme, "kivaro://localhost", std::nullopt},
      {own_scheme, "kivaro://localhostx/index.html", std::nullopt},
      {own_scheme, "kivaro://evil.example/index.html", std::nullopt},
      {own_scheme, "kivaro://localhost.evil.example/", std::nullopt},
      {own_scheme, "kivaro://user@localhost/", std::nullopt},
      {own_scheme, "kivaro://localhost:8080/", std::nullopt},
      {own_scheme, "http://localhost/index.html", std::nullopt},
      {own_scheme, "KIVARO://LOCALHOST/", std::nullopt},
      {own_scheme, "", std::nullopt},
      {virtual_host, "http://kivaro.localhost/index.html", "/index.html"},
      {virtual_host, "http://kivaro.localhost/app.js", "/app.js"},
      {virtual_host, "http://kivaro.localhost.evil.example/index.html", std::nullopt},
      {virtual_host, "http://kivaro.localhost:81/index.html", std::nullopt},
      {virtual_host, "https://kivaro.localhost/index.html", std::nullopt},
      {virtual_host, "http://evil.example/?http://kivaro.localhost/", std::nullopt},
      {virtual_host, "kivaro://localhost/index.html", std::nullopt},
      {"http://kivaro.localhost", "http://kivaro.localhost.evil.example/", std::nullopt},
  };
  for (const auto& entry : cases) {
    EXPECT_EQ(is_page_address(entry.address, entry.origin), entry.path.has_value())
        << entry.address;
    EXPECT_EQ(page_path(entry.address, entry.origin), entry.path) << entry.address;
  }
}

TEST(PageOrigin, NamesItsSchemeAndStartAddress) {
  EXPECT_EQ(page_scheme(own_scheme), "kivaro:");
  EXPECT_EQ(page_scheme(virtual_host), "http:");
  EXPECT_EQ(start_address(own_scheme), "kivaro://localhost/index.html");
  EXPECT_EQ(start_address(virtual_host), "http://kivaro.localhost/index.html");
}

} // namespace
} // namespace kivaro
