// The authorities the relay trusts, parsed once and shared by every connection.
#pragma once

#include <openssl/x509_vfy.h>

#include <memory>
#include <string_view>

namespace kivaro::relay {

struct RootStoreDeleter {
  void operator()(X509_STORE* store) const { X509_STORE_free(store); }
};
using RootStore = std::unique_ptr<X509_STORE, RootStoreDeleter>;

// A store holding every certificate of the PEM text; empty when the text holds none or
// one that cannot be read.
RootStore root_store_from_pem(std::string_view pem);

} // namespace kivaro::relay
