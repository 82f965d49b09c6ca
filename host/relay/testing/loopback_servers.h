// The relay's network tests talk to servers they start themselves on loopback: one
// node process (loopback_servers.mjs) holding every kind of server they need.
#pragma once

#include "kivaro/relay.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>

namespace kivaro::relay::testing {

struct Ports {
  int h2 = 0;      // HTTPS, HTTP/2 only, the tests' own authority
  int h1 = 0;      // HTTPS, HTTP/1.1 only, the tests' own authority
  int foreign = 0; // HTTPS from an authority the relay is not given
  int plain = 0;   // unencrypted HTTP
  int silent = 0;  // accepts connections and never answers
  int proxy = 0;   // tunnelling HTTP proxy
};

class LoopbackServers {
public:
  LoopbackServers();  // starts the servers and waits until they listen
  ~LoopbackServers(); // stops them
  LoopbackServers(const LoopbackServers&) = delete;
  LoopbackServers& operator=(const LoopbackServers&) = delete;

  const Ports& ports() const { return ports_; }

private:
  pid_t process_ = -1;
  int input_ = -1; // closing it ends the servers even if this process dies first
  Ports ports_;
};

// A test suite whose tests share one set of loopback servers and go to them straight,
// past any proxy the environment names.
class LoopbackSuite : public ::testing::Test {
protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite() { servers.reset(); }
  static const Ports& ports() { return servers->ports(); }

  // A unique path segment, so that what one test asks the servers is its own.
  static std::string tag();
  // What the servers answer to a GET of the path, asked through a relay of its own.
  static nlohmann::json ask(const std::string& path);
  // How many requests for the path (without its query) the servers have received.
  static int seen(const std::string& path);
  // Completed TLS handshakes of the named server ("h2", "foreign", "silent"), asked over
  // HTTP/1.1, whose own handshakes are not counted by the tests that ask.
  static int handshakes(const char* server);
  // Whether they reach the number wanted within five seconds.
  static bool handshakes_reach(const char* server, int wanted);

  static inline std::unique_ptr<LoopbackServers> servers;
};

// A file of the tests' certificate authorities, such as "ca.pem" or "foreign-ca.pem".
std::string test_authority_file(const std::string& name);

// Settings that trust the tests' own authority, for the server on the port.
Settings loopback_settings(int port,
                           std::chrono::milliseconds total_timeout = std::chrono::seconds(10));

// Clears the proxy variables the environment may carry, so that calls go straight to
// loopback unless a test sets one.
void clear_proxy_variables();

// Sets one variable of this process's environment.
void set_variable(const std::string& name, const std::string& value);

// The servers' ports as their first line of output gives them.
Ports ports_from_json(const std::string& line);

// Makes the call and waits for its outcome (failing the test after a generous bound).
Outcome call_and_wait(Relay& relay, Request request);

Request get(std::string path);

// The body of a response as JSON; the test fails when the outcome is an error.
nlohmann::json response_json(const Outcome& outcome);

} // namespace kivaro::relay::testing
