#include "connection_options.h"

#include <openssl/ssl.h>

namespace kivaro::relay {

namespace {

template <typename Value> bool set(CURL* easy, CURLoption option, Value value) {
  return curl_easy_setopt(easy, option, value) == CURLE_OK;
}

// The library hands every connection a fresh TLS context; this one gives it the relay's
// parsed roots instead of reading a bundle from disk for each handshake.
CURLcode use_roots(CURL* /*easy*/, void* ssl_context, void* roots) {
  SSL_CTX_set1_cert_store(static_cast<SSL_CTX*>(ssl_context), static_cast<X509_STORE*>(roots));
  return CURLE_OK;
}

bool set_security(CURL* easy, const TransferSettings& settings) {
  // No bundle or folder from the system: the relay's roots are the only authorities.
  return set(easy, CURLOPT_CAINFO, nullptr) && set(easy, CURLOPT_CAPATH, nullptr) &&
         set(easy, CURLOPT_SSL_CTX_FUNCTION, &use_roots) &&
         set(easy, CURLOPT_SSL_CTX_DATA, settings.roots) && set(easy, CURLOPT_SSL_VERIFYPEER, 1L) &&
         set(easy, CURLOPT_SSL_VERIFYHOST, 2L) &&
         set(easy, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
}

} // namespace

bool set_connection_options(CURL* easy, const TransferSettings& settings) {
  const auto idle_seconds = std::chrono::ceil<std::chrono::seconds>(settings.idle_timeout);
  return set(easy, CURLOPT_PROTOCOLS_STR, "https") &&
         set(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_2TLS)) &&
         set(easy, CURLOPT_NOSIGNAL, 1L) &&
         // An abandoned call leaves a host-name lookup still under way to end on its own
         // thread; otherwise closing the window would wait for it, tens of seconds offline.
         set(easy, CURLOPT_QUICK_EXIT, 1L) && set_security(easy, settings) &&
         set(easy, CURLOPT_CONNECTTIMEOUT_MS,
             static_cast<long>(settings.connect_timeout.count())) &&
         set(easy, CURLOPT_MAXAGE_CONN, static_cast<long>(idle_seconds.count())) &&
         set(easy, CURLOPT_SHARE, settings.share);
}

} // namespace kivaro::relay
