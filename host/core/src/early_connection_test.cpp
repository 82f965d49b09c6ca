// The window's relay against the relay tests' loopback servers: it opens the service's
// connection at start only when the last run's latest call was made for a provider.
#include "kivaro/early_connection.h"

#include "loopback_servers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kivaro {
namespace {

using namespace std::chrono_literals;
using relay::testing::call_and_wait;
using relay::testing::get;
using relay::testing::loopback_settings;

class WindowRelay : public relay::testing::LoopbackSuite {
protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() / ("kivaro-early-" + tag());
    std::filesystem::remove_all(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  [[nodiscard]] const std::filesystem::path& folder() const { return folder_; }

private:
  std::filesystem::path folder_;
};

// One run of the program: its calls, each for the tenant named or, with none, a public
// call, whatever their outcome.
void run_with_calls(const relay::Settings& settings, const std::filesystem::path& folder,
                    const std::vector<std::optional<std::string>>& tenants) {
  const auto relay = make_window_relay(settings, folder);
  for (const auto& tenant : tenants) {
    relay::Request request = get("/api/echo");
    if (tenant) {
      request.headers = {{"X-Tenant-Code", *tenant}};
    }
    static_cast<void>(call_and_wait(*relay, request));
  }
}

TEST_F(WindowRelay, ConnectsAtStartOnlyAfterACallForAProvider) {
  struct Case {
    const char* name;
    std::vector<std::optional<std::string>> tenants;
    bool connects;
  };
  const Case cases[] = {
      {"a provider's call", {"ACME"}, true},
      {"a call for no provider after it", {"ACME", std::nullopt}, false},
      {"the demo provider's code after it", {"ACME", "DEMO"}, false},
  };
  const relay::Settings settings = loopback_settings(ports().h2);
  for (const auto& [name, tenants, connects] : cases) {
    std::filesystem::remove_all(folder());
    run_with_calls(settings, folder(), tenants);
    const int before = handshakes("h2");
    const auto relay = make_window_relay(settings, folder());
    if (connects) {
      EXPECT_TRUE(handshakes_reach("h2", before + 1)) << name;
    } else {
      std::this_thread::sleep_for(300ms);
      EXPECT_EQ(handshakes("h2"), before) << name;
    }
  }
}

} // namespace
} // namespace kivaro
