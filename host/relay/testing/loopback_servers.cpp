/*
 * Gives the network tests their settings, their blocking calls and their view of what the servers
 * saw. A call is made through a relay, its completion fulfils a promise, and the test's thread
 * waits on the matching future. The suite's questions about requests and handshakes take that same
 * path through a short-lived relay of their own, then read the JSON answer. They need the suite's
 * shared servers, so they work only between its set-up and tear-down.
 */
#include "loopback_servers.h"

#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <thread>
#include <utility>

namespace kivaro::relay::testing {

namespace {

std::string read_file(const std::string& path) {
  std::ifstream input(path, std::ios::binary);
  if (!input) {
    throw std::runtime_error("cannot read " + path);
  }
  return {std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
}

} // namespace

// The values fill Ports by position, so their order must follow its fields. A missing name throws.
Ports ports_from_json(const std::string& line) {
  const auto ports = nlohmann::json::parse(line);
  return {ports.at("h2"),    ports.at("h1"),     ports.at("foreign"),
          ports.at("plain"), ports.at("silent"), ports.at("proxy")};
}

std::string test_authority_file(const std::string& name) {
  return read_file(std::string(KIVARO_TEST_AUTHORITY_DIR) + "/" + name);
}

Settings loopback_settings(int port, std::chrono::milliseconds total_timeout) {
  Settings settings;
  settings.base_address = "https://127.0.0.1:" + std::to_string(port);
  settings.trusted_roots_pem = test_authority_file("ca.pem");
  settings.connect_timeout = std::chrono::seconds(5);
  settings.total_timeout = total_timeout;
  return settings;
}

// The completion shares ownership of the promise, so one that arrives after the wait was given up
// still has a live promise to fulfil. The 30 seconds outlast the 10 second total time-out that
// loopback_settings gives by default.
Outcome call_and_wait(Relay& relay, Request request) {
  auto promise = std::make_shared<std::promise<Outcome>>();
  std::future<Outcome> outcome = promise->get_future();
  relay.call(std::move(request),
             [promise](Outcome result) { promise->set_value(std::move(result)); });
  if (outcome.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
    ADD_FAILURE() << "the call did not settle";
    return Error::network;
  }
  return outcome.get();
}

Request get(std::string path) {
  return Request{"GET", std::move(path), {}, std::nullopt};
}

// The counter runs on across tests: a first call in a test named Foo gives "Foo0", the next
// "Foo1". It needs a running test, as there is no current test info outside one.
std::string LoopbackSuite::tag() {
  static int next = 0;
  return ::testing::UnitTest::GetInstance()->current_test_info()->name() + std::to_string(next++);
}

nlohmann::json LoopbackSuite::ask(const std::string& path) {
  Relay observer(loopback_settings(ports().h2));
  return response_json(call_and_wait(observer, get(path)));
}

int LoopbackSuite::seen(const std::string& path) {
  return ask("/api/seen?path=" + path)["count"];
}

int LoopbackSuite::handshakes(const char* server) {
  Relay observer(loopback_settings(ports().h1));
  return response_json(call_and_wait(observer, get("/api/handshakes")))[server];
}

bool LoopbackSuite::handshakes_reach(const char* server, int wanted) {
  // 250 tries with pauses of 20 ms make 5 seconds of sleeping; the time the requests take comes on
  // top.
  for (int attempt = 0; attempt < 250; ++attempt) {
    if (handshakes(server) >= wanted) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

nlohmann::json response_json(const Outcome& outcome) {
  const auto* response = std::get_if<Response>(&outcome);
  if (response == nullptr) {
    ADD_FAILURE() << "failed with \"" << error_text(std::get<Error>(outcome)) << "\"";
    return nullptr;
  }
  // With exceptions turned off, a body that is not JSON yields a discarded value instead of
  // throwing.
  return nlohmann::json::parse(response->body, nullptr, false);
}

void LoopbackSuite::SetUpTestSuite() {
  clear_proxy_variables();
  servers = std::make_unique<LoopbackServers>();
}

} // namespace kivaro::relay::testing
