// The relay sends a request again only when its server provably never processed it: a
// refused stream, or a stream above the last one a closing connection's server promised
// to process. Anything the server may have acted on, a payment above all, goes out once.
#include "loopback_servers.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <vector>

namespace kivaro::relay {
namespace {

using namespace std::chrono_literals;
using testing::call_and_wait;
using testing::get;
using testing::loopback_settings;
using testing::response_json;

using RelayResend = testing::LoopbackSuite;

Request payment(std::string path) {
  return Request{"POST",
                 std::move(path),
                 {{"Content-Type", "application/json"}},
                 R"({"phone":"254712345678","amount":1500})"};
}

TEST_F(RelayResend, SendsAgainWhatTheServerRefusedUnprocessed) {
  Relay relay(loopback_settings(ports().h2));

  const std::string refused = "/api/refuse-first/" + tag();
  EXPECT_EQ(response_json(call_and_wait(relay, payment(refused)))["processed"], 1);
  EXPECT_EQ(seen(refused), 2);

  // Four payments on one connection, whose server then promises to process only the first.
  constexpr int count = 4;
  const std::string closing = "/api/close-above-the-first/" + tag() + "/" + std::to_string(count);
  std::vector<std::future<Outcome>> outcomes;
  for (int call = 0; call < count; ++call) {
    outcomes.push_back(std::async(std::launch::async, [&, call] {
      return call_and_wait(relay, payment(closing + "?n=" + std::to_string(call)));
    }));
  }
  for (auto& outcome : outcomes) {
    EXPECT_EQ(response_json(outcome.get())["processed"], 1);
  }
  EXPECT_GT(seen(closing), count);
}

TEST_F(RelayResend, NeverSendsAgainWhatTheServerMayHaveProcessed) {
  struct Case {
    const char* protocol;
    int testing::Ports::*port;
    const char* route;
  };
  const Case cases[] = {
      // The library itself would send these again on a fresh connection.
      {"HTTP/1.1", &testing::Ports::h1, "drop-connection"},
      {"HTTP/2", &testing::Ports::h2, "drop-connection"},
      {"HTTP/2", &testing::Ports::h2, "close-at-this"},
      {"HTTP/2", &testing::Ports::h2, "reset-before-answer"},
  };
  for (const auto& [protocol, port, route] : cases) {
    Relay relay(loopback_settings(ports().*port));
    // The payment goes out on a reused connection, the case where resending is tempting.
    ASSERT_TRUE(std::holds_alternative<Response>(call_and_wait(relay, get("/api/echo"))));
    const std::string path = std::string("/api/") + route + "/" + tag();
    const Outcome outcome = call_and_wait(relay, payment(path));
    ASSERT_TRUE(std::holds_alternative<Error>(outcome)) << protocol << " " << route;
    EXPECT_EQ(std::get<Error>(outcome), Error::network) << protocol << " " << route;
    EXPECT_EQ(seen(path), 1) << protocol << " " << route;
  }
}

// Many calls in flight to a server that keeps closing its connections (as servers do
// after a burst of stream resets): calls caught on a closing connection, even those the
// library had not yet sent, go out again, and none is processed twice.
TEST_F(RelayResend, LosesNoCallToAServerThatKeepsClosingBusyConnections) {
  constexpr int total = 2000;
  constexpr int in_flight = 50;
  Relay relay(loopback_settings(ports().h2));
  const std::string prefix = "/api/busy/" + tag() + "?n=";
  std::mutex mutex;
  std::condition_variable all_done;
  int started = 0;
  int finished = 0;
  std::vector<std::string> failures;
  std::function<void(Outcome)> settle = [&](Outcome outcome) {
    std::unique_lock lock(mutex);
    ++finished;
    if (const auto* error = std::get_if<Error>(&outcome)) {
      failures.emplace_back(error_text(*error));
    }
    if (finished == total) {
      all_done.notify_all();
      return;
    }
    if (started == total) {
      return;
    }
    const int next = started++;
    lock.unlock();
    relay.call(get(prefix + std::to_string(next)), settle);
  };
  {
    std::unique_lock lock(mutex);
    started = in_flight;
  }
  for (int call = 0; call < in_flight; ++call) {
    relay.call(get(prefix + std::to_string(call)), settle);
  }
  {
    std::unique_lock lock(mutex);
    ASSERT_TRUE(all_done.wait_for(lock, 60s, [&] { return finished == total; }));
  }
  EXPECT_EQ(failures, std::vector<std::string>{});
  const auto processed = ask("/api/processed?prefix=" + prefix);
  EXPECT_EQ(processed["paths"], total);
  EXPECT_EQ(processed["most"], 1);
}

} // namespace
} // namespace kivaro::relay
