// The connection a relay opens when the host asks for it before any call: the first calls
// go out on it, and a failed or lost one costs them nothing.
#include "loopback_servers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace kivaro::relay {
namespace {

using namespace std::chrono_literals;
using testing::call_and_wait;
using testing::get;
using testing::loopback_settings;
using testing::response_json;

class EarlyConnection : public testing::LoopbackSuite {};

// A response where an error was expected is recorded as a failure; the returned bad_path then also
// differs from the network error these tests compare with.
Error error_of(const Outcome& outcome) {
  if (const auto* error = std::get_if<Error>(&outcome)) {
    return *error;
  }
  ADD_FAILURE() << "resolved with status " << std::get<Response>(outcome).status;
  return Error::bad_path;
}

TEST_F(EarlyConnection, TheFirstCallsGoOutOnIt) {
  const Settings settings = loopback_settings(ports().h2);
  // The calls come once it is open, or while its handshake is still under way.
  for (const bool wait_until_open : {true, false}) {
    // Handshakes are compared as differences, because the server's count carries over from one
    // round to the next.
    const int before = handshakes("h2");
    Relay relay(settings);
    relay.connect_early();
    if (wait_until_open) {
      ASSERT_TRUE(handshakes_reach("h2", before + 1));
    }
    const std::string path = "/api/gather/" + tag() + "/6";
    // Declared after the relay and the path, which the tasks use by reference: futures from
    // std::async wait when destroyed, so no task outlives either.
    std::vector<std::future<Outcome>> outcomes;
    for (int index = 0; index < 6; ++index) {
      outcomes.push_back(
          std::async(std::launch::async, [&] { return call_and_wait(relay, get(path)); }));
    }
    // Six replies that name the same connection leave one entry in the set.
    std::set<int> connections;
    for (auto& outcome : outcomes) {
      connections.insert(response_json(outcome.get())["connection"].get<int>());
    }
    EXPECT_EQ(connections.size(), 1U) << wait_until_open;
    EXPECT_EQ(handshakes("h2") - before, 1) << wait_until_open;
  }
}

TEST_F(EarlyConnection, ChecksTheCertificateAsACallDoes) {
  const Settings settings = loopback_settings(ports().foreign);
  const int before = handshakes("foreign");
  Relay relay(settings);
  relay.connect_early();
  EXPECT_EQ(error_of(call_and_wait(relay, get("/api/echo"))), Error::network);
  // An unchanged count shows that neither the early attempt nor the call completed a handshake.
  EXPECT_EQ(handshakes("foreign"), before);
}

TEST_F(EarlyConnection, AFailedOneLeavesTheFirstCallToConnectAsUsual) {
  Settings nowhere = loopback_settings(ports().h2);
  // The test relies on nothing listening on port 1 of the loopback address.
  nowhere.base_address = "https://127.0.0.1:1";
  Relay relay(nowhere);
  relay.connect_early();
  EXPECT_EQ(error_of(call_and_wait(relay, get("/api/echo"))), Error::network);
}

TEST_F(EarlyConnection, OneLeftUnusedIsClosedAfterTheConnectTimeOut) {
  Settings settings = loopback_settings(ports().h2);
  settings.connect_timeout = 300ms;
  const int before = handshakes("h2");
  Relay relay(settings);
  relay.connect_early();
  ASSERT_TRUE(handshakes_reach("h2", before + 1));
  // Three times the 300 ms time-out, so the first connection is gone when the call comes. The call
  // then needs a handshake of its own, which makes two in all.
  std::this_thread::sleep_for(900ms);
  EXPECT_EQ(response_json(call_and_wait(relay, get("/api/echo")))["version"], "2.0");
  EXPECT_EQ(handshakes("h2") - before, 2);
}

TEST_F(EarlyConnection, AClosingRelayDoesNotWaitForIt) {
  Settings silent = loopback_settings(ports().silent);
  // Far above the 5 s limit checked below: a relay that waited for the attempt would need nearly
  // 20 s to close.
  silent.connect_timeout = 20s;
  auto relay = std::make_unique<Relay>(silent);
  relay->connect_early();
  // Its handshake is under way with a server that never answers.
  std::this_thread::sleep_for(200ms);
  const auto closing = std::chrono::steady_clock::now();
  relay.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - closing, 5s);
}

} // namespace
} // namespace kivaro::relay
