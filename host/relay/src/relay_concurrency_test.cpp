// Calls from many threads at once, in any order, from completions, and a relay that goes
// away with calls in flight.
#include "loopback_servers.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace kivaro::relay {
namespace {

using namespace std::chrono_literals;
using testing::call_and_wait;
using testing::get;
using testing::loopback_settings;
using testing::response_json;

using RelayConcurrency = testing::LoopbackSuite;

// Holds threads until all have arrived, so that their first calls start together.
class StartingLine {
public:
  explicit StartingLine(int runners) : waiting_(runners) {}
  void arrive_and_wait() {
    std::unique_lock lock(mutex_);
    if (--waiting_ == 0) {
      all_arrived_.notify_all();
      return;
    }
    all_arrived_.wait(lock, [this] { return waiting_ == 0; });
  }

private:
  std::mutex mutex_;
  std::condition_variable all_arrived_;
  int waiting_;
};

TEST_F(RelayConcurrency, FirstCallsArrivingTogetherShareOneClient) {
  constexpr int thread_count = 8;
  constexpr int calls_per_thread = 25;
  Relay relay(loopback_settings(ports().h2));
  StartingLine start(thread_count);
  std::mutex mutex;
  std::set<int> connections;
  int answered = 0;
  {
    std::vector<std::jthread> threads;
    for (int thread = 0; thread < thread_count; ++thread) {
      threads.emplace_back([&] {
        start.arrive_and_wait();
        std::vector<std::future<Outcome>> outcomes;
        for (int call = 0; call < calls_per_thread; ++call) {
          outcomes.push_back(std::async(std::launch::async,
                                        [&] { return call_and_wait(relay, get("/api/echo")); }));
        }
        for (auto& outcome : outcomes) {
          const auto echo = response_json(outcome.get());
          const std::scoped_lock lock(mutex);
          connections.insert(echo["connection"].get<int>());
          ++answered;
        }
      });
    }
  }
  EXPECT_EQ(answered, thread_count * calls_per_thread);
  // One pool: the calls share a few multiplexed connections rather than one each.
  EXPECT_LE(connections.size(), 6U);
}

TEST_F(RelayConcurrency, CallsSettleInTheOrderTheirAnswersCome) {
  Relay relay(loopback_settings(ports().h2));
  std::mutex mutex;
  std::condition_variable settled;
  std::vector<std::string> order;
  const auto record = [&](std::string name) {
    return [&, name](const Outcome& outcome) {
      EXPECT_TRUE(std::holds_alternative<Response>(outcome)) << name;
      const std::scoped_lock lock(mutex);
      order.push_back(name);
      settled.notify_all();
    };
  };
  relay.call(get("/api/delay/1500"), record("slow"));
  relay.call(get("/api/delay/0"), record("fast"));
  std::unique_lock lock(mutex);
  ASSERT_TRUE(settled.wait_for(lock, 20s, [&] { return order.size() == 2; }));
  EXPECT_EQ(order, (std::vector<std::string>{"fast", "slow"}));
}

TEST_F(RelayConcurrency, CompletionsMayStartFurtherCalls) {
  Relay relay(loopback_settings(ports().h2));
  std::mutex mutex;
  std::condition_variable finished;
  int left = 20;
  std::function<void(const Outcome&)> next = [&](const Outcome& outcome) {
    EXPECT_TRUE(std::holds_alternative<Response>(outcome));
    std::unique_lock lock(mutex);
    if (--left == 0) {
      finished.notify_all();
      return;
    }
    lock.unlock();
    relay.call(get("/api/echo"), next);
  };
  relay.call(get("/api/echo"), next);
  std::unique_lock lock(mutex);
  ASSERT_TRUE(finished.wait_for(lock, 20s, [&] { return left == 0; }));
}

TEST_F(RelayConcurrency, ARelayGoingAwayAbandonsItsCallsInFlight) {
  std::mutex mutex;
  int completed = 0;
  {
    // Calls that would wait a minute; the relay must not.
    Relay relay(loopback_settings(ports().h2, 60s));
    for (int call = 0; call < 10; ++call) {
      relay.call(get("/api/never"), [&](const Outcome&) {
        const std::scoped_lock lock(mutex);
        ++completed;
      });
    }
    Relay observer(loopback_settings(ports().h2));
    for (int attempt = 0; attempt < 100; ++attempt) {
      if (response_json(call_and_wait(observer, get("/api/seen?path=/api/never")))["count"] >= 10) {
        break;
      }
      std::this_thread::sleep_for(20ms);
    }
  }
  const std::scoped_lock lock(mutex);
  EXPECT_EQ(completed, 0);
}

} // namespace
} // namespace kivaro::relay
