#include "transfer.h"

#include "curl_header_lines.h"
#include "library_notices.h"
#include "redirect_scope.h"
#include "utf8_repair.h"

#include "kivaro/project.h"

#include <algorithm>
#include <limits>

namespace kivaro::relay {

namespace {

// A literal, so its characters end in the terminator curl expects.
constexpr const char* user_agent = project::relay_user_agent.data();
constexpr long redirect_limit = 10;
// A broken or hostile server could otherwise fill all memory with one answer.
constexpr std::size_t response_body_limit = std::size_t{8} * 1024 * 1024;

template <typename Value> bool set(CURL* easy, CURLoption option, Value value) {
  return curl_easy_setopt(easy, option, value) == CURLE_OK;
}

long milliseconds(std::chrono::milliseconds duration) {
  return static_cast<long>(duration.count());
}

// What is left of the call's total time when it is sent again.
std::chrono::milliseconds time_left(const PreparedCall& call,
                                    std::chrono::milliseconds total_timeout) {
  if (!call.started) {
    return total_timeout;
  }
  const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - *call.started);
  return std::max(total_timeout - spent, std::chrono::milliseconds(1));
}

} // namespace

bool Transfer::configure(const TransferSettings& settings) {
  easy_.reset(curl_easy_init());
  if (!easy_) {
    return false;
  }
  closing_connections_ = settings.closing_connections;
  return set_connection_options(easy_.get(), settings) && set_destination() &&
         set_limits(settings) && set_method_and_body() && set_headers() && set_receivers() &&
         set_resend_guard() && set(easy_.get(), CURLOPT_PRIVATE, this);
}

bool Transfer::set_destination() {
  CURL* easy = easy_.get();
  return set(easy, CURLOPT_URL, call_.address.c_str()) &&
         set(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https") && set(easy, CURLOPT_FOLLOWLOCATION, 1L) &&
         set(easy, CURLOPT_MAXREDIRS, redirect_limit) &&
         // Wait for a connection that may multiplex (the early connection among them)
         // rather than open one per call.
         set(easy, CURLOPT_PIPEWAIT, 1L) &&
         // A proxy's answer to CONNECT is not the service's answer.
         set(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
}

bool Transfer::set_limits(const TransferSettings& settings) {
  return set(easy_.get(), CURLOPT_TIMEOUT_MS,
             milliseconds(time_left(call_, settings.total_timeout)));
}

bool Transfer::set_method_and_body() {
  CURL* easy = easy_.get();
  if (!call_.body) {
    if (call_.method == "GET") {
      return set(easy, CURLOPT_HTTPGET, 1L);
    }
    return set(easy, CURLOPT_CUSTOMREQUEST, call_.method.c_str());
  }
  const std::string& body = *call_.body;
  const bool body_set =
      set(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size())) &&
      set(easy, CURLOPT_POSTFIELDS, body.data());
  if (!body_set) {
    return false;
  }
  if (call_.method == "POST") {
    return true;
  }
  return set(easy, CURLOPT_CUSTOMREQUEST, call_.method.c_str());
}

bool Transfer::set_headers() {
  for (const std::string& line : curl_header_lines(call_.headers)) {
    curl_slist* extended = curl_slist_append(header_list_.get(), line.c_str());
    if (extended == nullptr) {
      return false;
    }
    // The extended list still holds the old one, so the old head must not be freed.
    static_cast<void>(header_list_.release());
    header_list_.reset(extended);
  }
  return set(easy_.get(), CURLOPT_HTTPHEADER, header_list_.get()) &&
         set(easy_.get(), CURLOPT_USERAGENT, user_agent);
}

bool Transfer::set_receivers() {
  CURL* easy = easy_.get();
  return set(easy, CURLOPT_HEADERFUNCTION, &Transfer::receive_header) &&
         set(easy, CURLOPT_HEADERDATA, this) &&
         set(easy, CURLOPT_WRITEFUNCTION, &Transfer::receive_body) &&
         set(easy, CURLOPT_WRITEDATA, this);
}

// The library sends a request again by itself when its reused connection died before any
// answer came, which a server may well have processed (a payment paid twice). Only a
// refused stream is sent again; every other second sending is stopped, and the call fails.
bool Transfer::set_resend_guard() {
  CURL* easy = easy_.get();
  return set(easy, CURLOPT_PREREQFUNCTION, &Transfer::before_sending) &&
         set(easy, CURLOPT_PREREQDATA, this) &&
         // The stream, the refusal and the GOAWAY are told only in these texts.
         set(easy, CURLOPT_DEBUGFUNCTION, &Transfer::library_text) &&
         set(easy, CURLOPT_DEBUGDATA, this) && set(easy, CURLOPT_VERBOSE, 1L);
}

int Transfer::before_sending(void* transfer, char* /*remote_address*/, char* /*local_address*/,
                             int /*remote_port*/, int local_port) {
  auto& self = *static_cast<Transfer*>(transfer);
  long redirects = 0;
  if (curl_easy_getinfo(self.easy_.get(), CURLINFO_REDIRECT_COUNT, &redirects) != CURLE_OK) {
    return CURL_PREREQFUNC_ABORT;
  }
  const bool same_request_again = self.sent_before_ && redirects == self.redirects_followed_;
  if (same_request_again && !self.refused_unprocessed_) {
    return CURL_PREREQFUNC_ABORT;
  }
  self.sent_before_ = true;
  self.redirects_followed_ = redirects;
  self.refused_unprocessed_ = false;
  self.local_port_ = local_port;
  self.stream_.reset();
  return CURL_PREREQFUNC_OK;
}

int Transfer::library_text(CURL* /*handle*/, curl_infotype type, char* data, std::size_t size,
                           void* transfer) {
  if (type != CURLINFO_TEXT) {
    return 0;
  }
  auto& self = *static_cast<Transfer*>(transfer);
  const LibraryNotice notice = library_notice({data, size});
  if (const auto* opened = std::get_if<StreamOpened>(&notice)) {
    self.stream_ = opened->stream;
  } else if (std::holds_alternative<RefusedStreamResent>(notice)) {
    self.refused_unprocessed_ = true;
    self.forget_connection();
  } else if (const auto* closing = std::get_if<ConnectionClosing>(&notice)) {
    // Told on whichever call was reading the connection; it speaks for all of its calls.
    if (self.closing_connections_ != nullptr && self.local_port_ != 0) {
      self.closing_connections_->closing(self.local_port_, closing->last_stream,
                                         std::chrono::steady_clock::now());
    }
  }
  return 0;
}

void Transfer::forget_connection() {
  local_port_ = 0;
  stream_.reset();
}

bool Transfer::provably_unprocessed() const {
  return stream_ && closing_connections_ != nullptr &&
         closing_connections_->unprocessed(local_port_, *stream_, std::chrono::steady_clock::now());
}

std::size_t Transfer::receive_header(char* data, std::size_t size, std::size_t count,
                                     void* transfer) {
  const std::size_t length = size * count;
  auto& self = *static_cast<Transfer*>(transfer);
  self.progress_.header_line({data, length});
  if (const auto location = self.progress_.followed_location()) {
    // Returning less than the line's length makes the client end the call unfollowed,
    // before it connects anywhere else.
    if (!redirect_stays_on_origin(self.call_.address, *location)) {
      return 0;
    }
  }
  if (length > 0 && (data[0] == '\r' || data[0] == '\n') &&
      !self.progress_.final_headers_arrived()) {
    // A redirect the library follows: until the next request goes out, a GOAWAY it reads
    // while looking over idle connections concerns none of this call's connections.
    self.forget_connection();
  }
  return length;
}

std::size_t Transfer::receive_body(char* data, std::size_t size, std::size_t count,
                                   void* transfer) {
  const std::size_t length = size * count;
  std::string& received = static_cast<Transfer*>(transfer)->received_;
  // Returning less than was handed over ends the call; a multiplexed connection stays
  // open for the other calls.
  if (length > response_body_limit - received.size()) {
    return 0;
  }
  received.append(data, length);
  return length;
}

Outcome Transfer::outcome(CURLcode result) const {
  if (result != CURLE_OK) {
    long os_error = 0;
    if (curl_easy_getinfo(easy_.get(), CURLINFO_OS_ERRNO, &os_error) != CURLE_OK) {
      os_error = 0;
    }
    return failure_error(result, os_error, progress_.final_headers_arrived());
  }
  long status = 0;
  if (curl_easy_getinfo(easy_.get(), CURLINFO_RESPONSE_CODE, &status) != CURLE_OK || status <= 0 ||
      status > std::numeric_limits<std::uint16_t>::max()) {
    return Error::network;
  }
  return Response{static_cast<std::uint16_t>(status), repaired_utf8(received_)};
}

} // namespace kivaro::relay
