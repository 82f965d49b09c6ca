// A connection to the service opened ahead of the first call, left in the client's pool
// for the calls to use. The library opens a connection only for a request, so this
// handle asks for one and stops just before the request would go out: the connection,
// its TLS handshake done and HTTP/2 agreed, stays in the pool. Over HTTP/1.1 the library
// closes a connection whose request stopped early; the first call then connects as usual.
#pragma once

#include "connection_options.h"
#include "curl_handles.h"

#include <string>

namespace kivaro::relay {

class EarlyConnection {
public:
  EarlyConnection() = default;
  EarlyConnection(const EarlyConnection&) = delete;
  EarlyConnection& operator=(const EarlyConnection&) = delete;

  // Makes the handle for the service's origin; false when the library refused a setting.
  // It gives up after the connect time-out.
  bool configure(const TransferSettings& settings, const std::string& service_origin);

  [[nodiscard]] CURL* handle() const { return easy_.get(); }

private:
  static int stop_before_request(void* unused, char* remote_address, char* local_address,
                                 int remote_port, int local_port);

  EasyHandle easy_;
};

} // namespace kivaro::relay
