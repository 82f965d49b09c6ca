// One call on the wire: the client library's handle for it and what has come back.
#pragma once

#include "closing_connections.h"
#include "connection_options.h"
#include "curl_handles.h"
#include "header_rules.h"
#include "kivaro/relay.h"
#include "response_progress.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kivaro::relay {

// A call that passed the relay's checks, handed from the caller to the worker.
struct PreparedCall {
  std::string method;
  std::string address;
  std::vector<OutgoingHeader> headers;
  std::optional<std::string> body;
  Completion completion;
  // Set when the call first goes out; a call sent again keeps its first start, so that
  // the total time-out still counts from there.
  std::optional<std::chrono::steady_clock::time_point> started{};
  int times_sent_again = 0;
};

class Transfer {
public:
  explicit Transfer(PreparedCall call) : call_(std::move(call)) {}
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

  // Makes the library's handle for the call; false when the library refused a setting.
  bool configure(const TransferSettings& settings);

  [[nodiscard]] CURL* handle() const { return easy_.get(); }

  // The call's outcome once the library has finished it with the result.
  [[nodiscard]] Outcome outcome(CURLcode result) const;

  // True when the failed call's request provably never reached processing: it went out
  // on a stream above the last one its closing connection's server promised to process.
  [[nodiscard]] bool provably_unprocessed() const;

  Completion take_completion() { return std::move(call_.completion); }
  [[nodiscard]] const PreparedCall& call() const { return call_; }
  PreparedCall take_call() { return std::move(call_); }

private:
  bool set_destination();
  bool set_limits(const TransferSettings& settings);
  bool set_method_and_body();
  bool set_headers();
  bool set_receivers();
  bool set_resend_guard();
  void forget_connection();

  // Called by the library before each time it sends the request: for each redirect it
  // follows, and when it would send the request again on a fresh connection.
  static int before_sending(void* transfer, char* remote_address, char* local_address,
                            int remote_port, int local_port);
  static int library_text(CURL* handle, curl_infotype type, char* data, std::size_t size,
                          void* transfer);

  static std::size_t receive_header(char* data, std::size_t size, std::size_t count,
                                    void* transfer);
  static std::size_t receive_body(char* data, std::size_t size, std::size_t count, void* transfer);

  PreparedCall call_;
  EasyHandle easy_;
  HeaderList header_list_;
  std::string received_;
  ResponseProgress progress_;

  // The attempt on the wire: its connection's local port and its HTTP/2 stream.
  ClosingConnections* closing_connections_ = nullptr;
  bool sent_before_ = false;
  long redirects_followed_ = 0;
  bool refused_unprocessed_ = false;
  long local_port_ = 0;
  std::optional<std::uint32_t> stream_;
};

} // namespace kivaro::relay
