// kivaro-dev: serves the page to any browser on loopback, for development.
// PORT chooses the port (8787 when unset). kivaro-dev-test, a test build, reaches the
// tests' loopback service instead of the real one.
#include "dev_server.h"

#include "kivaro/policy.h"
#include "kivaro/relay_settings.h"

#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

namespace {

constexpr std::uint16_t default_port = 8787;

// The handler writes only this flag, since little else is allowed inside a signal handler; main
// polls it.
volatile std::sig_atomic_t stop_requested = 0;

void request_stop(int /*signal*/) {
  stop_requested = 1;
}

// An unset or empty PORT gives the default; nullopt is kept for text that is not a port, so main
// can tell a mistake from no choice.
std::optional<std::uint16_t> port_from_environment() {
  const char* text = std::getenv("PORT");
  if (text == nullptr || *text == '\0') {
    return default_port;
  }
  const std::string_view digits{text};
  std::uint16_t port = 0;
  // from_chars takes no sign or leading space and reports 65536 as out of range; comparing `end`
  // refuses trailing text, as in "8787x", where it stops after the last 7.
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
  if (error != std::errc{} || end != digits.data() + digits.size()) {
    return std::nullopt;
  }
  return port;
}

} // namespace

int main() {
  const auto port = port_from_environment();
  if (!port) {
    std::fprintf(stderr, "kivaro-dev: PORT must be a port number\n");
    return 2;
  }
  // The handler below holds a reference to the relay, so the relay is declared first and thus
  // destroyed after the server.
  kivaro::relay::Relay relay{kivaro::relay_settings()};
  auto started = kivaro::dev::DevServer::start(
      *port, kivaro::embedded_assets(), kivaro::content_security_policy(),
      [&relay](kivaro::relay::Request request, kivaro::relay::Completion done) {
        relay.call(std::move(request), std::move(done));
      });
  if (auto* failure = std::get_if<std::string>(&started)) {
    std::fprintf(stderr, "kivaro-dev: %s\n", failure->c_str());
    return 1;
  }
  const auto& server = std::get<std::unique_ptr<kivaro::dev::DevServer>>(started);
  std::signal(SIGINT, request_stop);
  std::signal(SIGTERM, request_stop);
  std::printf("Kivaro dev server: http://127.0.0.1:%u/\n", static_cast<unsigned>(server->port()));
  // A piped stdout is buffered, so without the flush a waiting script might not see the address
  // until exit.
  std::fflush(stdout);
  while (stop_requested == 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds{100});
  }
  return 0;
}
