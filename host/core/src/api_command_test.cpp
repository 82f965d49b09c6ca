/*
 * Calls the `api` command with arguments that must be refused and expects an error and no result
 * each time. The replies write into a local Settlement, which the tests read as soon as the call
 * returns, with no waiting.
 */
#include "kivaro/api_command.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kivaro {
namespace {

// Both fields start empty, so a call that never settled can be told from a rejection.
struct Settlement {
  std::optional<std::string> result;
  std::optional<std::string> error;
};

// A loopback address: a request that slipped past the checks would stay on this machine.
relay::Settings unreachable_service() {
  relay::Settings settings;
  settings.base_address = "https://127.0.0.1:9";
  return settings;
}

// Arguments the relay refuses never reach the network, so these calls settle at once.
TEST(ApiCommand, RefusalsRejectWithTheirText) {
  relay::Relay relay{unreachable_service()};
  const Commands commands{api_command(relay)};
  // The last case has both a lower-case method and a ".." segment, and expects "bad path": the
  // path's error wins over the method's.
  const struct {
    std::string_view arguments;
    std::string_view error;
  } cases[] = {
      {R"({"method":"GET","path":"/API/portal/me","headers":{},"body":null})", "bad path"},
      {R"({"method":"get","path":"/api/portal/me","headers":{},"body":null})", "bad method"},
      {R"({"method":"get","path":"/api/../x","headers":{},"body":null})", "bad path"},
  };
  for (const auto& entry : cases) {
    Settlement settlement;
    commands.call("api", entry.arguments,
                  Reply{[&](std::string result) { settlement.result = std::move(result); },
                        [&](std::string error) { settlement.error = std::move(error); }});
    // An empty optional equals no text, so this also fails when the call has not settled.
    EXPECT_EQ(settlement.error, entry.error) << entry.arguments;
    EXPECT_FALSE(settlement.result.has_value());
  }
}

TEST(ApiCommand, ArgumentsOfTheWrongShapeAreRefusedByTheBridge) {
  relay::Relay relay{unreachable_service()};
  const Commands commands{api_command(relay)};
  for (const std::string_view arguments :
       {"null", "[]", "{}", R"({"method":1,"path":"/api/x","headers":{}})", "not json"}) {
    Settlement settlement;
    commands.call("api", arguments,
                  Reply{[&](std::string result) { settlement.result = std::move(result); },
                        [&](std::string error) { settlement.error = std::move(error); }});
    // ASSERT stops the test here, because the next line dereferences the optional.
    ASSERT_TRUE(settlement.error.has_value()) << arguments;
    EXPECT_FALSE(settlement.error->empty());
    EXPECT_FALSE(settlement.result.has_value());
  }
}

} // namespace
} // namespace kivaro
