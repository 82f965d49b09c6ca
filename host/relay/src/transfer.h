// One call on the wire: the client library's handle for it and what has come back.
#pragma once

#include "answer_progress.h"
#include "curl_handles.h"
#include "header_rules.h"
#include "kivaro/relay.h"

#include <openssl/x509_vfy.h>

#include <chrono>
#include <cstddef>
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
};

// What every transfer takes from the client.
struct TransferSettings {
  std::chrono::milliseconds connect_timeout;
  std::chrono::milliseconds total_timeout;
  std::chrono::milliseconds idle_timeout;
  X509_STORE* roots = nullptr;
  CURLSH* share = nullptr; // the TLS session cache, so that new connections resume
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

  Completion take_completion() { return std::move(call_.completion); }

private:
  bool set_destination();
  bool set_security(const TransferSettings& settings);
  bool set_limits(const TransferSettings& settings);
  bool set_method_and_body();
  bool set_headers();
  bool set_receivers();

  static std::size_t receive_header(char* data, std::size_t size, std::size_t count,
                                    void* transfer);
  static std::size_t receive_body(char* data, std::size_t size, std::size_t count, void* transfer);

  PreparedCall call_;
  EasyHandle easy_;
  HeaderList header_list_;
  std::string received_;
  AnswerProgress progress_;
};

} // namespace kivaro::relay
