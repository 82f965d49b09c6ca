// The authorities the relay trusts, shared by every connection. The store reads every
// root's subject up front and parses a root the first time a chain asks for its subject.
#pragma once

#include <openssl/x509_vfy.h>

#include <memory>
#include <string_view>

namespace kivaro::relay {

struct RootStoreDeleter {
  void operator()(X509_STORE* store) const { X509_STORE_free(store); }
};
using RootStore = std::unique_ptr<X509_STORE, RootStoreDeleter>;

// A store offering every certificate of the PEM text; empty when the text holds none or
// a block that is no readable certificate.
RootStore root_store_from_pem(std::string_view pem);

} // namespace kivaro::relay
