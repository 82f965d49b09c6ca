#include "closing_connections.h"

namespace kivaro::relay {

void ClosingConnections::closing(long local_port, std::uint32_t last_stream,
                                 Clock::time_point now) {
  std::erase_if(promises_,
                [&](const auto& entry) { return now - entry.second.at > longest_call_; });
  // The newest word stands: a later GOAWAY on a connection never raises the last stream.
  promises_[local_port] = {last_stream, now};
}

bool ClosingConnections::unprocessed(long local_port, std::uint32_t stream,
                                     Clock::time_point now) const {
  const auto found = promises_.find(local_port);
  if (found == promises_.end() || now - found->second.at > longest_call_) {
    return false;
  }
  return stream > found->second.last_stream;
}

} // namespace kivaro::relay
