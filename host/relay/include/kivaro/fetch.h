// A plain download with the relay's TLS rules: https only, TLS 1.2 or later, the given
// authorities only, the host name checked. For the program's own files (its update), not
// for the page: nothing of a page call's checks or headers applies.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

namespace kivaro::relay {

struct FetchSettings {
  std::string trusted_roots_pem; // the only authorities trusted
  std::chrono::milliseconds connect_timeout{10'000};
  // A download may be large, so its total time is not bounded; one that moves no byte for
  // this long is given up.
  std::chrono::milliseconds stall_timeout{30'000};
};

enum class FetchError {
  network,   // no answer: name, connection, TLS or certificate failure
  timeout,   // no connection in time, or the transfer stalled
  status,    // an answer other than 200
  too_large, // more bytes came than the caller accepts
  refused,   // the sink refused a piece (it could not keep it)
  stopped,   // the caller asked the fetch to stop
};

struct FetchFailure {
  FetchError error;
  std::string description; // one line for a log: what failed, with the library's words
};

// Takes the body piece by piece; false stops the fetch.
using BodySink = std::function<bool(std::string_view piece)>;

class Fetcher {
public:
  // Reads the authorities once; a fetch with none readable fails as a certificate failure
  // would.
  explicit Fetcher(FetchSettings settings);
  ~Fetcher();
  Fetcher(const Fetcher&) = delete;
  Fetcher& operator=(const Fetcher&) = delete;

  // GETs the https address, following no redirect, and hands the body to the sink; at most
  // `most_bytes` bytes are taken. Nothing when the whole body arrived with status 200.
  // Blocks the calling thread; `stop` ends it within a second.
  std::optional<FetchFailure> fetch(const std::string& address, std::uint64_t most_bytes,
                                    const BodySink& sink, std::stop_token stop = {}) const;

private:
  struct State;
  std::unique_ptr<State> state_;
};

} // namespace kivaro::relay
