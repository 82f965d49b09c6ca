#include "root_store.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <limits>

namespace kivaro::relay {

namespace {

struct BioDeleter {
  void operator()(BIO* bio) const { BIO_free(bio); }
};
struct CertificateDeleter {
  void operator()(X509* certificate) const { X509_free(certificate); }
};

// Reading stops with "no start line" after the last certificate; anything else left on
// the error queue means a certificate could not be read.
bool read_to_the_end() {
  const unsigned long error = ERR_peek_last_error();
  const bool clean_end =
      ERR_GET_LIB(error) == ERR_LIB_PEM && ERR_GET_REASON(error) == PEM_R_NO_START_LINE;
  ERR_clear_error();
  return clean_end;
}

} // namespace

RootStore root_store_from_pem(std::string_view pem) {
  if (pem.empty() || pem.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    return nullptr;
  }
  ERR_clear_error();
  const std::unique_ptr<BIO, BioDeleter> input(
      BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  RootStore store(X509_STORE_new());
  if (!input || !store) {
    return nullptr;
  }
  int count = 0;
  while (true) {
    const std::unique_ptr<X509, CertificateDeleter> certificate(
        PEM_read_bio_X509(input.get(), nullptr, nullptr, nullptr));
    if (!certificate) {
      break;
    }
    if (X509_STORE_add_cert(store.get(), certificate.get()) != 1) {
      ERR_clear_error();
      return nullptr;
    }
    ++count;
  }
  if (!read_to_the_end() || count == 0) {
    return nullptr;
  }
  return store;
}

} // namespace kivaro::relay
