// The connection a relay opens as it is made, when the last run's calls were made for a
// provider: the first calls go out on it, and a failed or lost one costs them nothing.
#include "loopback_servers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace kivaro::relay {
namespace {

using namespace std::chrono_literals;
using testing::answer_json;
using testing::call_and_wait;
using testing::get;
using testing::loopback_settings;

class EarlyConnection : public testing::LoopbackSuite {
protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() / ("kivaro-early-" + tag());
    std::filesystem::remove_all(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // Settings of a run that notes its calls in the test's record.
  [[nodiscard]] Settings noting(Settings settings) const {
    settings.provider_call_record = folder_ / "early-connection";
    return settings;
  }

  // The last run: one call for a provider, whatever its outcome.
  void run_with_a_provider_call(const Settings& settings) const {
    Relay last_run(noting(settings));
    Request request = get("/api/echo");
    request.headers = {{"X-Tenant-Code", "ACME"}};
    static_cast<void>(call_and_wait(last_run, request));
  }

  // Completed TLS handshakes of the named server, asked over HTTP/1.1, which no test
  // here counts.
  static int count(const char* name) {
    Relay observer(loopback_settings(ports().h1));
    return answer_json(call_and_wait(observer, get("/api/handshakes")))[name];
  }

  static bool count_reaches(const char* name, int wanted) {
    for (int attempt = 0; attempt < 250; ++attempt) {
      if (count(name) >= wanted) {
        return true;
      }
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }

private:
  std::filesystem::path folder_;
};

Error error_of(const Outcome& outcome) {
  if (const auto* error = std::get_if<Error>(&outcome)) {
    return *error;
  }
  ADD_FAILURE() << "resolved with status " << std::get<Response>(outcome).status;
  return Error::bad_path;
}

TEST_F(EarlyConnection, TheFirstCallsGoOutOnIt) {
  const Settings settings = loopback_settings(ports().h2);
  run_with_a_provider_call(settings);
  // The calls come once it is open, or while its handshake is still under way.
  for (const bool wait_until_open : {true, false}) {
    const int before = count("h2");
    Relay relay(noting(settings));
    if (wait_until_open) {
      ASSERT_TRUE(count_reaches("h2", before + 1));
    }
    const std::string path = "/api/gather/" + tag() + "/6";
    std::vector<std::future<Outcome>> outcomes;
    for (int index = 0; index < 6; ++index) {
      outcomes.push_back(
          std::async(std::launch::async, [&] { return call_and_wait(relay, get(path)); }));
    }
    std::set<int> connections;
    for (auto& outcome : outcomes) {
      connections.insert(answer_json(outcome.get())["connection"].get<int>());
    }
    EXPECT_EQ(connections.size(), 1U) << wait_until_open;
    EXPECT_EQ(count("h2") - before, 1) << wait_until_open;
  }
}

TEST_F(EarlyConnection, IsNotOpenedAfterACallForNoProvider) {
  const Settings settings = loopback_settings(ports().h2);
  run_with_a_provider_call(settings);
  {
    Relay chooser(noting(settings));
    static_cast<void>(call_and_wait(chooser, get("/api/echo")));
  }
  const int before = count("h2");
  Relay relay(noting(settings));
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(count("h2"), before);
}

TEST_F(EarlyConnection, ChecksTheCertificateAsACallDoes) {
  const Settings settings = loopback_settings(ports().foreign);
  run_with_a_provider_call(settings);
  const int before = count("foreign");
  Relay relay(noting(settings));
  EXPECT_EQ(error_of(call_and_wait(relay, get("/api/echo"))), Error::network);
  EXPECT_EQ(count("foreign"), before);
}

TEST_F(EarlyConnection, AFailedOneLeavesTheFirstCallToConnectAsUsual) {
  Settings nowhere = loopback_settings(ports().h2);
  nowhere.base_address = "https://127.0.0.1:1";
  run_with_a_provider_call(nowhere);
  Relay relay(noting(nowhere));
  EXPECT_EQ(error_of(call_and_wait(relay, get("/api/echo"))), Error::network);
}

TEST_F(EarlyConnection, OneLeftUnusedIsClosedAfterTheConnectTimeOut) {
  Settings settings = loopback_settings(ports().h2);
  settings.connect_timeout = 300ms;
  run_with_a_provider_call(settings);
  const int before = count("h2");
  Relay relay(noting(settings));
  ASSERT_TRUE(count_reaches("h2", before + 1));
  std::this_thread::sleep_for(900ms);
  EXPECT_EQ(answer_json(call_and_wait(relay, get("/api/echo")))["version"], "2.0");
  EXPECT_EQ(count("h2") - before, 2);
}

TEST_F(EarlyConnection, AClosingRelayDoesNotWaitForIt) {
  Settings silent = loopback_settings(ports().silent);
  silent.connect_timeout = 300ms;
  run_with_a_provider_call(silent);
  silent.connect_timeout = 20s;
  auto relay = std::make_unique<Relay>(noting(silent));
  // Its handshake is under way with a server that never answers.
  std::this_thread::sleep_for(200ms);
  const auto closing = std::chrono::steady_clock::now();
  relay.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - closing, 5s);
}

} // namespace
} // namespace kivaro::relay
