// The connections whose servers said they are closing (HTTP/2 GOAWAY), with the last
// stream each server promised to process. A request that went out on a stream above it
// was never processed, whatever its method, and may be sent again.
#pragma once

#include <chrono>
#include <cstdint>
#include <unordered_map>

namespace kivaro::relay {

class ClosingConnections {
public:
  using Clock = std::chrono::steady_clock;

  // No call lives longer than the total time-out, so no entry older than that can
  // concern a call still in flight.
  explicit ClosingConnections(std::chrono::milliseconds longest_call)
      : longest_call_(longest_call) {}

  // The connection is known by its local port: ports are not handed out again to the
  // same server within a call's lifetime, and the library names no connection itself.
  void closing(long local_port, std::uint32_t last_stream, Clock::time_point now);

  // True when the server of the connection on the port promised to process no stream
  // from this one on.
  [[nodiscard]] bool unprocessed(long local_port, std::uint32_t stream,
                                 Clock::time_point now) const;

private:
  struct Promise {
    std::uint32_t last_stream = 0;
    Clock::time_point at;
  };

  std::chrono::milliseconds longest_call_;
  std::unordered_map<long, Promise> promises_;
};

} // namespace kivaro::relay
