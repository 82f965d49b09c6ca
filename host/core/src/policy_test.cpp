#include "kivaro/policy.h"

#include <gtest/gtest.h>

namespace kivaro {
namespace {

TEST(ContentSecurityPolicy, IsTheSixDirectivesThenTheClosedOnesWithoutUnusedSources) {
  EXPECT_EQ(content_security_policy(),
            "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; "
            "img-src 'self' data: https:; font-src 'self'; "
            "connect-src 'self' https://speed.cloudflare.com; "
            "object-src 'none'; base-uri 'none'; frame-src 'none'; form-action 'none'");
}

TEST(ContentSecurityPolicy, ListsABridgeOriginOnlyWhenTheBridgeHasOne) {
  EXPECT_EQ(content_security_policy("http://ipc.localhost"),
            "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; "
            "img-src 'self' data: https:; font-src 'self'; "
            "connect-src 'self' http://ipc.localhost https://speed.cloudflare.com; "
            "object-src 'none'; base-uri 'none'; frame-src 'none'; form-action 'none'");
}

} // namespace
} // namespace kivaro
