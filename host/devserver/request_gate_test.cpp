/*
 * Checks may_change row by row on a port that must be spelled out, then on port 80, where the
 * origin carries no port. Both tests call the function directly with hand-made header lists, so no
 * server runs.
 */
#include "request_gate.h"

#include <gtest/gtest.h>

#include <string>

namespace kivaro::dev {
namespace {

TEST(RequestGate, RefusesChangesFromAnyOtherOrigin) {
  constexpr std::uint16_t port = 8787;
  struct Case {
    std::string method;
    RequestOrigin origin;
    bool allowed;
  };
  // An empty list stands for a header that did not arrive, which differs from a header with empty
  // text: {} passes and {""} is refused. Methods are matched by case, so "get" is not taken for
  // GET.
  const Case cases[] = {
      {"GET", {{"https://evil.example"}, {"cross-site"}}, true},
      {"HEAD", {{"null"}, {"cross-site"}}, true},
      {"POST", {}, true},
      {"POST", {{"http://127.0.0.1:8787"}, {"same-origin"}}, true},
      {"PUT", {{"http://127.0.0.1:8787"}, {}}, true},
      {"DELETE", {{}, {"same-origin"}}, true},
      {"PATCH", {{}, {"none"}}, true},
      {"POST", {{"https://evil.example"}, {}}, false},
      {"POST", {{}, {"cross-site"}}, false},
      {"POST", {{}, {"same-site"}}, false},
      {"POST", {{"http://127.0.0.1:9999"}, {"same-site"}}, false},
      {"POST", {{"http://127.0.0.1:8787"}, {"cross-site"}}, false},
      {"POST", {{"http://localhost:8787"}, {}}, false},
      {"POST", {{"http://127.0.0.1:8787/"}, {}}, false},
      {"POST", {{"HTTP://127.0.0.1:8787"}, {}}, false},
      {"POST", {{"null"}, {}}, false},
      {"POST", {{""}, {}}, false},
      {"POST", {{"http://127.0.0.1:8787", "https://evil.example"}, {}}, false},
      {"POST", {{}, {"same-origin", "cross-site"}}, false},
      {"OPTIONS", {{"https://evil.example"}, {}}, false},
      {"get", {{"https://evil.example"}, {}}, false},
  };
  for (const auto& [method, origin, allowed] : cases) {
    // All rows share this one check, so the method and headers are printed to tell which row
    // failed.
    EXPECT_EQ(may_change(method, origin, port), allowed)
        << method << " " << ::testing::PrintToString(origin.origins) << " "
        << ::testing::PrintToString(origin.fetch_sites);
  }
}

TEST(RequestGate, KnowsItsOwnOriginOnTheHttpPort) {
  EXPECT_TRUE(may_change("POST", {{"http://127.0.0.1"}, {}}, 80));
  EXPECT_FALSE(may_change("POST", {{"http://127.0.0.1:80"}, {}}, 80));
  EXPECT_FALSE(may_change("POST", {{"http://127.0.0.1"}, {}}, 8787));
}

} // namespace
} // namespace kivaro::dev
