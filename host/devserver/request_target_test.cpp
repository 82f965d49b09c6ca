/*
 * Pins down how a target is cut and which Host values count as the server's own. The first test
 * calls path_of on single targets; the other two walk tables of input and expected result. The
 * functions keep no state, so rows need no setup and their order does not matter.
 */
#include "request_target.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kivaro::dev {
namespace {

TEST(RequestTarget, PathDropsTheQuery) {
  EXPECT_EQ(path_of("/app.js?v=2"), "/app.js");
  EXPECT_EQ(path_of("/"), "/");
  EXPECT_EQ(path_of("/index.html#top"), "/index.html");
  EXPECT_EQ(path_of("/fonts/Inter.woff2"), "/fonts/Inter.woff2");
}

// The prefix is removed once, by its length: "/api/api/portal/me" loses four characters and keeps
// its second "/api". Escapes such as %20 and doubled slashes must come through as they were.
// "/api/" yields "/", while a bare "/api" yields nothing, because no slash follows the prefix.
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

// The match is on exact text, so a leading zero in the port, a trailing dot or a space in front is
// enough to refuse. The count matters too: the right value sent twice is refused, as is no value
// at all.
TEST(RequestTarget, OnlyTheServersOwnAddressAndPortAreAnsweredAsHost) {
  using Hosts = std::vector<std::string_view>;
  const struct {
    Hosts hosts;
    std::uint16_t port;
    bool own;
  } cases[] = {
      {{"127.0.0.1:8787"}, 8787, true},
      {{"127.0.0.1:80"}, 80, true},
      {{"127.0.0.1"}, 80, true},
      {{"127.0.0.1"}, 8787, false},
      {{"127.0.0.1:80"}, 8787, false},
      {{"127.0.0.1:8788"}, 8787, false},
      {{"127.0.0.1:87870"}, 8787, false},
      {{"127.0.0.1:08787"}, 8787, false},
      {{"127.0.0.1:8787."}, 8787, false},
      {{"127.0.0.1.:8787"}, 8787, false},
      {{"127.0.0.1:8787:8787"}, 8787, false},
      {{"127.0.0.2:8787"}, 8787, false},
      {{"127.000.000.001:8787"}, 8787, false},
      {{"2130706433:8787"}, 8787, false},
      {{"0x7f000001:8787"}, 8787, false},
      {{"[::1]:8787"}, 8787, false},
      {{"[::ffff:127.0.0.1]:8787"}, 8787, false},
      {{"localhost:8787"}, 8787, false},
      {{"rebound.evil.example:8787"}, 8787, false},
      {{"127.0.0.1.nip.io:8787"}, 8787, false},
      {{"user@127.0.0.1:8787"}, 8787, false},
      {{"127.0.0.1:8787@evil.example"}, 8787, false},
      {{" 127.0.0.1:8787"}, 8787, false},
      {{""}, 8787, false},
      {{}, 8787, false},
      {{"127.0.0.1:8787", "127.0.0.1:8787"}, 8787, false},
      {{"127.0.0.1:8787", "evil.example"}, 8787, false},
      {{"evil.example", "127.0.0.1:8787"}, 8787, false},
  };
  for (const auto& entry : cases) {
    // Each host is bracketed so that one empty host prints as [] and an empty list as nothing, two
    // rows that would otherwise look alike.
    std::string shown;
    for (const auto host : entry.hosts) {
      shown.append("[").append(host).append("]");
    }
    EXPECT_EQ(host_is_own(entry.hosts, entry.port), entry.own) << shown << " on " << entry.port;
  }
}

} // namespace
} // namespace kivaro::dev
