#include "request_target.h"

#include <gtest/gtest.h>

namespace kivaro::dev {
namespace {

TEST(RequestTarget, PathDropsTheQuery) {
  EXPECT_EQ(path_of("/app.js?v=2"), "/app.js");
  EXPECT_EQ(path_of("/"), "/");
  EXPECT_EQ(path_of("/index.html#top"), "/index.html");
  EXPECT_EQ(path_of("/fonts/Inter.woff2"), "/fonts/Inter.woff2");
}

TEST(RequestTarget, OnlyTheFirstApiIsStrippedAndTheRestGoesUnchanged) {
  const struct {
    std::string_view target;
    std::optional<std::string> service_path;
  } cases[] = {
      {"/api/api/portal/me", "/api/portal/me"},
      {"/api/api/portal/plans?q=a%20b", "/api/portal/plans?q=a%20b"},
      {"/api/api//portal/me", "/api//portal/me"},
      {"/api/portal/me", "/portal/me"},
      {"/api/", "/"},
      {"/api", std::nullopt},
      {"/api?x=1", std::nullopt},
      {"/apix/api/portal/me", std::nullopt},
      {"/API/api/portal/me", std::nullopt},
      {"/app.js", std::nullopt},
      {"/", std::nullopt},
  };
  for (const auto& entry : cases) {
    EXPECT_EQ(service_path_of(entry.target), entry.service_path) << entry.target;
  }
}

} // namespace
} // namespace kivaro::dev
