/*
 * Follows an answer's header lines to learn when the headers of the final answer are complete, and
 * sorts a failed call into time-out or network error. A status line opens a block, the lines after
 * it add to what is known of it, and the blank line judges it, so lines must be passed in the
 * order they arrived.
 */
#include "answer_progress.h"

#include <algorithm>
#include <cerrno>
#include <charconv>

namespace kivaro::relay {

namespace {

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) {
    return false;
  }
  return std::ranges::equal(text.substr(0, prefix.size()), prefix, [](char left, char right) {
    const auto lower = [](char character) {
      return character >= 'A' && character <= 'Z' ? static_cast<char>(character - 'A' + 'a')
                                                  : character;
    };
    return lower(left) == lower(right);
  });
}

// "HTTP/1.1 302 Found" and "HTTP/2 200" alike: the code follows the first space.
int status_of(std::string_view status_line) {
  const std::size_t space = status_line.find(' ');
  if (space == std::string_view::npos) {
    return 0;
  }
  const std::string_view rest = status_line.substr(space + 1);
  int status = 0;
  // Parsing stops at the first non-digit, so "302 Found" gives 302; text without a leading number
  // gives 0, which header_line counts as interim.
  const auto parsed = std::from_chars(rest.data(), rest.data() + rest.size(), status);
  return parsed.ec == std::errc{} ? status : 0;
}

bool block_end(std::string_view line) {
  return line == "\r\n" || line == "\n";
}

#ifdef _WIN32
constexpr long connection_timed_out = 10060; // WSAETIMEDOUT
#else
constexpr long connection_timed_out = ETIMEDOUT;
#endif

} // namespace

void AnswerProgress::header_line(std::string_view line) {
  if (final_headers_arrived_) {
    return; // trailers
  }
  if (line.starts_with("HTTP/")) {
    block_status_ = status_of(line);
    // A redirect's Location must not carry over into the block that follows it.
    block_has_location_ = false;
    return;
  }
  if (starts_with_ignoring_case(line, "location:")) {
    block_has_location_ = true;
    return;
  }
  if (!block_end(line)) {
    return;
  }
  const bool interim = block_status_ < 200;
  // A 302 with a Location leaves the flag unset and the next block is awaited; a 304 without one
  // is final.
  const bool followed_redirect = block_status_ >= 300 && block_status_ < 400 && block_has_location_;
  final_headers_arrived_ = !interim && !followed_redirect;
}

Error failure_error(CURLcode result, long os_error, bool final_headers_arrived) {
  if (final_headers_arrived) {
    return Error::network;
  }
  // The system can give up on connecting before the library's own limit, and then only os_error
  // tells of the time-out.
  if (result == CURLE_OPERATION_TIMEDOUT || os_error == connection_timed_out) {
    return Error::timeout;
  }
  return Error::network;
}

} // namespace kivaro::relay
