/*
 * Builds an easy handle aimed at the bare origin, whose pre-request callback ends the transfer
 * once the connection is up. Configuring replaces any earlier handle.
 */
#include "early_connection.h"

namespace kivaro::relay {

namespace {

template <typename Value> bool set(CURL* easy, CURLoption option, Value value) {
  return curl_easy_setopt(easy, option, value) == CURLE_OK;
}

} // namespace

bool EarlyConnection::configure(const TransferSettings& settings,
                                const std::string& service_origin) {
  easy_.reset(curl_easy_init());
  if (!easy_) {
    return false;
  }
  CURL* easy = easy_.get();
  // The chain stops at the first refused setting. The time-out bounds the whole transfer, not just
  // the connecting, so a stalled handshake ends too.
  return set_connection_options(easy, settings) && set(easy, CURLOPT_URL, service_origin.c_str()) &&
         set(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(settings.connect_timeout.count())) &&
         set(easy, CURLOPT_PREREQFUNCTION, &EarlyConnection::stop_before_request);
}

int EarlyConnection::stop_before_request(void* /*unused*/, char* /*remote_address*/,
                                         char* /*local_address*/, int /*remote_port*/,
                                         int /*local_port*/) {
  return CURL_PREREQFUNC_ABORT;
}

} // namespace kivaro::relay
