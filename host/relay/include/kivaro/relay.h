// The API relay: the host's one command, `api`. It sends a page request to the
// platform's HTTPS service API and hands back the status and the body text.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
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

struct Settings {
  std::string base_address;           // an https origin, no trailing slash
  std::string trusted_roots_pem;      // the only authorities the relay trusts
  std::chrono::milliseconds connect_timeout{10'000};
  std::chrono::milliseconds total_timeout{45'000};
  std::chrono::milliseconds idle_timeout{90'000};
  // Where the relay notes whether the page's latest call was made for one of the
  // platform's providers (not the demo provider). When the last run's note says so, the
  // next relay opens the service's connection as it is made, before any call. Empty: no
  // note, and every connection is opened by a call.
  std::filesystem::path provider_call_record;
};

// The shipped configuration: the service API origin and the built-in root list.
Settings shipped_settings();

class Relay {
public:
  // Returns at once; an early connection is opened on the relay's worker thread, given up
  // after the connect time-out, and a failure of it is left for the first call to meet.
  explicit Relay(Settings settings);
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

private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace kivaro::relay
