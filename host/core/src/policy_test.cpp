#include "kivaro/policy.h"

#include <gtest/gtest.h>

namespace kivaro {
namespace {

TEST(ContentSecurityPolicy, IsTheSixDirectivesInOrderWithoutUnusedSources) {
  EXPECT_EQ(content_security_policy(),
            "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; "
            "img-src 'self' data: https:; font-src 'self'; "
            "connect-src 'self' https://speed.cloudflare.com");
}

TEST(ContentSecurityPolicy, ListsABridgeOriginOnlyWhenTheBridgeHasOne) {
  EXPECT_EQ(content_security_policy("http://ipc.localhost"),
            "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; "
            "img-src 'self' data: https:; font-src 'self'; "
            "connect-src 'self' http://ipc.localhost https://speed.cloudflare.com");
}

} // namespace
} // namespace kivaro
