/*
 * Verifies an Ed25519 signature over the manifest's raw bytes with OpenSSL. Wrong sizes and
 * failures inside the library give the same false as a signature that does not match, so callers
 * have a single refusal to handle.
 */
#include "manifest_signature.h"

#include <openssl/evp.h>

#include <memory>

namespace kivaro::update {

namespace {

// Lets unique_ptr release the OpenSSL object on every return path.
struct KeyDeleter {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct DigestContextDeleter {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

const unsigned char* bytes(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

} // namespace

bool signature_holds(std::string_view manifest, std::string_view signature,
                     std::string_view public_key) {
  if (signature.size() != signature_size || public_key.size() != public_key_size) {
    return false;
  }
  // The raw 32 bytes are the key itself, with no PEM or DER wrapping around them.
  const std::unique_ptr<EVP_PKEY, KeyDeleter> key{EVP_PKEY_new_raw_public_key(
      EVP_PKEY_ED25519, nullptr, bytes(public_key), public_key.size())};
  const std::unique_ptr<EVP_MD_CTX, DigestContextDeleter> context{EVP_MD_CTX_new()};
  if (!key || !context) {
    return false;
  }
  // Ed25519 signs the message itself, so there is no digest to name.
  if (EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1) {
    return false;
  }
  // Compared with 1 because OpenSSL reports a mismatch as 0 and other errors possibly as a
  // negative number, which would convert to true.
  return EVP_DigestVerify(context.get(), bytes(signature), signature.size(), bytes(manifest),
                          manifest.size()) == 1;
}

} // namespace kivaro::update
