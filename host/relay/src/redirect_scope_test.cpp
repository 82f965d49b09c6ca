#include "redirect_scope.h"

#include <gtest/gtest.h>

namespace kivaro::relay {
namespace {

TEST(RedirectScope, FollowsOnlyToTheSameSchemeHostAndPort) {
  struct Case {
    const char* location;
    bool followed;
  };
  const char* from = "https://api.example.com/api/portal/me?x=1";
  const Case cases[] = {
      {"/api/portal/other", true},
      {"other", true},
      {"?page=2", true},
      {"https://api.example.com/api/next", true},
      {"HTTPS://API.EXAMPLE.COM/api/next", true},
      {"https://api.example.com:443/api/next", true},
      {"https://api.example.com./api/next", false},
      {"https://api.example.com:8443/api/next", false},
      {"https://elsewhere.example/api/next", false},
      {"//elsewhere.example/api/next", false},
      {"http://api.example.com/api/next", false},
      {"http://api.example.com:443/api/next", false},
      {"https://api.example.com@elsewhere.example/api/next", false},
      {"https://api.example.com:443@elsewhere.example/api/next", false},
      {"https://user:secret@api.example.com/api/next", true},
      {"https://sub.api.example.com/api/next", false},
      {"https://api.example.com.elsewhere.example/api/next", false},
      {"https://127.0.0.1/api/next", false},
      {"ftp://api.example.com/api/next", false},
      {"javascript:alert(1)", false},
      {"/api/a b", true},
      {"https://[::1]/api/next", false},
  };
  for (const auto& [location, followed] : cases) {
    EXPECT_EQ(redirect_stays_on_origin(from, location), followed) << location;
  }
}

TEST(RedirectScope, ComparesPortsAsWritten) {
  const char* from = "https://127.0.0.1:8443/api/echo";
  EXPECT_TRUE(redirect_stays_on_origin(from, "https://127.0.0.1:8443/api/next"));
  EXPECT_FALSE(redirect_stays_on_origin(from, "https://127.0.0.1/api/next"));
  EXPECT_FALSE(redirect_stays_on_origin(from, "https://127.0.0.1:8444/api/next"));
  EXPECT_FALSE(redirect_stays_on_origin(from, "https://localhost:8443/api/next"));
}

} // namespace
} // namespace kivaro::relay
