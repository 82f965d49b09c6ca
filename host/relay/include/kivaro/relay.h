// The API relay: the host's one command, `api`. It sends a page request to the
// platform's HTTPS service API and hands back the status and the body text.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace kivaro::relay {

// The arguments of one call, as the page sent them.
struct Request {
  std::string method;
  std::string path;
  std::vector<std::pair<std::string, std::string>> headers;
  std::optional<std::string> body;  // absent: no body; empty: an empty body
};

struct Response {
  std::uint16_t status = 0;
  std::string body;  // UTF-8, invalid sequences replaced by U+FFFD
};

enum class Error { bad_path, bad_method, timeout, network };

// "bad path", "bad method", "timeout" or "network".
std::string_view error_text(Error error);

using Outcome = std::variant<Response, Error>;

// Called exactly once per call, on the relay's worker thread (or at once on the
// caller's thread when the arguments are refused or a header is not valid in
// HTTP). A shell hands it on to its main thread.
using Completion = std::function<void(Outcome)>;

// A header as the relay sends it: one of the forwarded four, its name in lower case.
struct OutgoingHeader {
  std::string name;
  std::string value;
};

// Sees each call that passed the relay's checks, with the headers it goes out with, just
// before it is sent; on the thread that made the call.
using CallObserver = std::function<void(const std::vector<OutgoingHeader>& headers)>;

struct Settings {
  std::string base_address;           // an https origin, no trailing slash
  std::string trusted_roots_pem;      // the only authorities the relay trusts
  std::chrono::milliseconds connect_timeout{10'000};
  std::chrono::milliseconds total_timeout{45'000};
  std::chrono::milliseconds idle_timeout{90'000};
};

// The shipped configuration: the service API origin and the built-in root list.
Settings shipped_settings();

class Relay {
public:
  // Returns at once. The observer, if any, lives as long as the relay.
  explicit Relay(Settings settings, CallObserver observer = {});
  // Abandons the calls in flight: their completions are destroyed without being
  // called, on the relay's worker thread, so whatever a completion owns is released
  // there (a shell that settles the page's promise from it hands that on to its main
  // thread, and stops the relay while its main loop still runs). Returns without
  // waiting for a host-name lookup still under way. Not to be called from a completion.
  ~Relay();
  Relay(const Relay&) = delete;
  Relay& operator=(const Relay&) = delete;

  // Checks the arguments and starts the call; returns at once.
  void call(Request request, Completion completion);

  // Opens the service's connection ahead of the first call, which then goes out on it
  // (as do the calls made while it connects); returns at once. The connection is opened
  // on the relay's worker thread and given up after the connect time-out; a failure of
  // it is left for the first call to meet.
  void connect_early();

private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace kivaro::relay
