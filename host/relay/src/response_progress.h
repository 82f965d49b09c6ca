// Telling a failure of the request from a failure of the response body.
//
// The client reports both the connect or header wait running out and the body stalling
// as the same operation time-out, and after a followed redirect it already holds a
// status code although the final response has not begun; so the relay follows the header
// lines itself.
#pragma once

#include "kivaro/relay.h"

#include <curl/curl.h>

#include <optional>
#include <string>
#include <string_view>

namespace kivaro::relay {

class ResponseProgress {
public:
  // One header line as the client hands it over, line ending included: a status line,
  // a field, or the empty line that ends a block.
  void header_line(std::string_view line);

  // True once the status and headers of a response that is neither interim (1xx) nor a
  // redirect the client follows (3xx with a location) have all arrived.
  [[nodiscard]] bool final_headers_arrived() const { return final_headers_arrived_; }

  // The location of a redirect the client follows, from the line that ends its block
  // until the next block begins; nothing otherwise.
  [[nodiscard]] std::optional<std::string> followed_location() const;

private:
  int block_status_ = 0;
  std::optional<std::string> block_location_;
  bool block_ended_ = false;
  bool final_headers_arrived_ = false;
};

// The error text of a failed call: a time-out before the final response's headers is
// "timeout", and everything else, a time-out while reading the body included, "network".
Error failure_error(CURLcode result, long os_error, bool final_headers_arrived);

} // namespace kivaro::relay
