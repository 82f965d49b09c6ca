// The options that decide which connection a handle gets and how it is checked, shared by
// every call and by the early connection: a call may go out on a connection another
// handle opened only when both asked for it alike, and the checks are the same for both.
#pragma once

#include "closing_connections.h"

#include <curl/curl.h>
#include <openssl/x509_vfy.h>

#include <chrono>

namespace kivaro::relay {

// What every handle takes from the client.
struct TransferSettings {
  std::chrono::milliseconds connect_timeout;
  std::chrono::milliseconds total_timeout;
  std::chrono::milliseconds idle_timeout;
  X509_STORE* roots = nullptr;
  CURLSH* share = nullptr; // the TLS session cache, so that new connections resume
  ClosingConnections* closing_connections = nullptr;
};

// False when the library refused one of them.
bool set_connection_options(CURL* easy, const TransferSettings& settings);

} // namespace kivaro::relay
