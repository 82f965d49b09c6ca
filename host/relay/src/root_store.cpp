#include "root_store.h"

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstring>
#include <limits>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

namespace kivaro::relay {

namespace {

struct BioDeleter {
  void operator()(BIO* bio) const { BIO_free(bio); }
};
struct CertificateDeleter {
  void operator()(X509* certificate) const { X509_free(certificate); }
};
struct NameDeleter {
  void operator()(X509_NAME* name) const { X509_NAME_free(name); }
};
struct OpenSslFree {
  void operator()(void* data) const { OPENSSL_free(data); }
};
struct LookupMethodDeleter {
  void operator()(X509_LOOKUP_METHOD* method) const { X509_LOOKUP_meth_free(method); }
};

using Bytes = std::span<const unsigned char>;

// Steps over one encoded field, whatever it holds; its content when `enter` is set.
std::optional<Bytes> next_field(Bytes& rest, bool enter) {
  const unsigned char* at = rest.data();
  long length = 0;
  int tag = 0;
  int tag_class = 0;
  const int read = ASN1_get_object(&at, &length, &tag, &tag_class, static_cast<long>(rest.size()));
  const auto header = static_cast<std::size_t>(at - rest.data());
  if ((read & 0x80) != 0 || length < 0 || header + static_cast<std::size_t>(length) > rest.size()) {
    return std::nullopt;
  }
  const Bytes field = rest.subspan(0, header + static_cast<std::size_t>(length));
  const Bytes content = rest.subspan(header, static_cast<std::size_t>(length));
  rest = rest.subspan(field.size());
  return enter ? content : field;
}

// The subject's encoding inside a certificate's, found by stepping over the fields before
// it (version, serial number, signature algorithm, issuer, validity) without decoding the
// rest: decoding a certificate's public key is what makes parsing every root slow.
std::optional<Bytes> subject_field(Bytes certificate) {
  Bytes rest = certificate;
  const auto whole = next_field(rest, true);
  if (!whole) {
    return std::nullopt;
  }
  Bytes fields = *whole;
  const auto to_be_signed = next_field(fields, true);
  if (!to_be_signed) {
    return std::nullopt;
  }
  Bytes tbs = *to_be_signed;
  constexpr unsigned char explicit_version_tag = 0xa0;
  if (!tbs.empty() && tbs.front() == explicit_version_tag && !next_field(tbs, false)) {
    return std::nullopt;
  }
  for (int skipped = 0; skipped < 4; ++skipped) {
    if (!next_field(tbs, false)) {
      return std::nullopt;
    }
  }
  return next_field(tbs, false);
}

std::optional<unsigned long> name_hash(const X509_NAME* name) {
  int computed = 0;
  const unsigned long hash = X509_NAME_hash_ex(name, nullptr, nullptr, &computed);
  return computed == 1 ? std::optional{hash} : std::nullopt;
}

std::optional<unsigned long> subject_hash(Bytes certificate) {
  const auto subject = subject_field(certificate);
  if (!subject || subject->size() > static_cast<std::size_t>(std::numeric_limits<long>::max())) {
    return std::nullopt;
  }
  const unsigned char* at = subject->data();
  const std::unique_ptr<X509_NAME, NameDeleter> name(
      d2i_X509_NAME(nullptr, &at, static_cast<long>(subject->size())));
  return name ? name_hash(name.get()) : std::nullopt;
}

struct Root {
  unsigned long subject_hash = 0;
  std::vector<unsigned char> certificate;
  bool in_store = false;
};

// Every root by the hash of its subject, and whether the store holds it yet.
struct RootIndex {
  std::mutex mutex;
  std::vector<Root> roots;
};

// Every root in the PEM text with its subject hash; none when a block is no certificate.
std::optional<std::vector<Root>> roots_in(std::string_view pem) {
  const std::unique_ptr<BIO, BioDeleter> input(
      BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  if (!input) {
    return std::nullopt;
  }
  std::vector<Root> roots;
  while (true) {
    char* raw_type = nullptr;
    char* raw_header = nullptr;
    unsigned char* raw_data = nullptr;
    long length = 0;
    const int read = PEM_read_bio(input.get(), &raw_type, &raw_header, &raw_data, &length);
    const std::unique_ptr<char, OpenSslFree> type(raw_type);
    const std::unique_ptr<char, OpenSslFree> header(raw_header);
    const std::unique_ptr<unsigned char, OpenSslFree> data(raw_data);
    if (read != 1) {
      break;
    }
    if (std::strcmp(type.get(), PEM_STRING_X509) != 0) {
      return std::nullopt;
    }
    const Bytes certificate{data.get(), static_cast<std::size_t>(length)};
    const auto hash = subject_hash(certificate);
    if (!hash) {
      ERR_clear_error();
      return std::nullopt;
    }
    roots.push_back({.subject_hash = *hash,
                     .certificate = {certificate.begin(), certificate.end()},
                     .in_store = false});
  }
  // Reading stops with "no start line" after the last block; any other error means a
  // block could not be read.
  const unsigned long error = ERR_peek_last_error();
  const bool clean_end =
      ERR_GET_LIB(error) == ERR_LIB_PEM && ERR_GET_REASON(error) == PEM_R_NO_START_LINE;
  ERR_clear_error();
  if (!clean_end || roots.empty()) {
    return std::nullopt;
  }
  return roots;
}

// Puts every root with the subject's hash into the store, parsing it the first time.
void add_roots_named(X509_STORE* store, RootIndex& index, unsigned long hash) {
  const std::scoped_lock lock(index.mutex);
  for (Root& root : index.roots) {
    if (root.subject_hash != hash || root.in_store) {
      continue;
    }
    const unsigned char* at = root.certificate.data();
    const std::unique_ptr<X509, CertificateDeleter> certificate(
        d2i_X509(nullptr, &at, static_cast<long>(root.certificate.size())));
    if (!certificate || X509_STORE_add_cert(store, certificate.get()) != 1) {
      ERR_clear_error();
      continue;
    }
    root.in_store = true;
    root.certificate = std::vector<unsigned char>{}; // the store keeps the parsed copy
  }
}

// The store asks when a chain needs an issuer its cache lacks. The answer lends the
// certificate the store now holds, as the store's own folder lookups do.
int find_by_subject(X509_LOOKUP* lookup, X509_LOOKUP_TYPE type, const X509_NAME* name,
                    X509_OBJECT* found) {
  auto* index = static_cast<RootIndex*>(X509_LOOKUP_get_method_data(lookup));
  X509_STORE* store = X509_LOOKUP_get_store(lookup);
  const auto hash = name_hash(name);
  if (type != X509_LU_X509 || index == nullptr || store == nullptr || !hash) {
    return 0;
  }
  add_roots_named(store, *index, *hash);
  if (X509_STORE_lock(store) != 1) {
    return 0;
  }
  X509_OBJECT* cached =
      X509_OBJECT_retrieve_by_subject(X509_STORE_get0_objects(store), X509_LU_X509, name);
  X509* certificate = cached == nullptr ? nullptr : X509_OBJECT_get0_X509(cached);
  const bool lent = certificate != nullptr && X509_OBJECT_set1_X509(found, certificate) == 1;
  X509_STORE_unlock(store);
  if (lent) {
    X509_free(certificate); // the store keeps its own reference
  }
  return lent ? 1 : 0;
}

void free_index(X509_LOOKUP* lookup) {
  delete static_cast<RootIndex*>(X509_LOOKUP_get_method_data(lookup));
}

X509_LOOKUP_METHOD* on_demand_roots() {
  static const std::unique_ptr<X509_LOOKUP_METHOD, LookupMethodDeleter> method = [] {
    std::unique_ptr<X509_LOOKUP_METHOD, LookupMethodDeleter> made(
        X509_LOOKUP_meth_new("kivaro roots on demand"));
    if (made && (X509_LOOKUP_meth_set_get_by_subject(made.get(), &find_by_subject) != 1 ||
                 X509_LOOKUP_meth_set_free(made.get(), &free_index) != 1)) {
      made.reset();
    }
    return made;
  }();
  return method.get();
}

} // namespace

RootStore root_store_from_pem(std::string_view pem) {
  if (pem.empty() || pem.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    return nullptr;
  }
  ERR_clear_error();
  auto roots = roots_in(pem);
  X509_LOOKUP_METHOD* method = on_demand_roots();
  if (!roots || method == nullptr) {
    return nullptr;
  }
  RootStore store(X509_STORE_new());
  X509_LOOKUP* lookup = store ? X509_STORE_add_lookup(store.get(), method) : nullptr;
  if (lookup == nullptr) {
    return nullptr;
  }
  auto index = std::make_unique<RootIndex>();
  index->roots = std::move(*roots);
  if (X509_LOOKUP_set_method_data(lookup, index.get()) != 1) {
    return nullptr;
  }
  static_cast<void>(index.release()); // freed with the lookup, by the store
  return store;
}

} // namespace kivaro::relay
