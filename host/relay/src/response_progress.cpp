#include "response_progress.h"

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
  const auto parsed = std::from_chars(rest.data(), rest.data() + rest.size(), status);
  return parsed.ec == std::errc{} ? status : 0;
}

bool is_redirect(int status) {
  return status >= 300 && status < 400;
}

// A header's value without the whitespace around it and the line ending, as the client
// reads it.
std::string header_value(std::string_view line) {
  std::string_view value = line.substr(line.find(':') + 1);
  constexpr std::string_view around = " \t\r\n";
  const std::size_t first = value.find_first_not_of(around);
  if (first == std::string_view::npos) {
    return {};
  }
  value = value.substr(first);
  return std::string{value.substr(0, value.find_last_not_of(around) + 1)};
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

void ResponseProgress::header_line(std::string_view line) {
  if (final_headers_arrived_) {
    return; // trailers
  }
  if (line.starts_with("HTTP/")) {
    block_status_ = status_of(line);
    block_location_.reset();
    block_ended_ = false;
    return;
  }
  // The client takes the first location of a block.
  if (starts_with_ignoring_case(line, "location:")) {
    if (!block_location_) {
      block_location_ = header_value(line);
    }
    return;
  }
  if (!block_end(line)) {
    return;
  }
  block_ended_ = true;
  const bool interim = block_status_ < 200;
  const bool followed_redirect = is_redirect(block_status_) && block_location_.has_value();
  final_headers_arrived_ = !interim && !followed_redirect;
}

std::optional<std::string> ResponseProgress::followed_location() const {
  // An empty location is one the client does not follow.
  if (final_headers_arrived_ || !block_ended_ || !is_redirect(block_status_) ||
      !block_location_ || block_location_->empty()) {
    return std::nullopt;
  }
  return block_location_;
}

Error failure_error(CURLcode result, long os_error, bool final_headers_arrived) {
  if (final_headers_arrived) {
    return Error::network;
  }
  if (result == CURLE_OPERATION_TIMEDOUT || os_error == connection_timed_out) {
    return Error::timeout;
  }
  return Error::network;
}

} // namespace kivaro::relay
