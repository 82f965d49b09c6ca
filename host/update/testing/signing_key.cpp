/*
 * Wraps OpenSSL's Ed25519 calls: the constructor generates a key pair, public_key exports its
 * public half and sign uses the private half. The contexts and the key sit in unique_ptrs whose
 * deleters call the matching OpenSSL free function, so they are released even when a failed step
 * throws.
 */
#include "signing_key.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace kivaro::update::testing {

namespace {

struct KeyContextDeleter {
  void operator()(EVP_PKEY_CTX* context) const { EVP_PKEY_CTX_free(context); }
};
struct DigestContextDeleter {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

} // namespace

void SigningKey::KeyDeleter::operator()(evp_pkey_st* key) const {
  EVP_PKEY_free(key);
}

SigningKey::SigningKey() {
  const std::unique_ptr<EVP_PKEY_CTX, KeyContextDeleter> context{
      EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr)};
  EVP_PKEY* made = nullptr;
  if (!context || EVP_PKEY_keygen_init(context.get()) != 1 ||
      EVP_PKEY_keygen(context.get(), &made) != 1) {
    throw std::runtime_error("no Ed25519 key");
  }
  // The generated key belongs to the caller, and key_ takes it over here.
  key_.reset(made);
}

SigningKey::~SigningKey() = default;

std::string SigningKey::public_key() const {
  std::string key(32, '\0');
  // Going in, this is the buffer's capacity; OpenSSL sets it to the number of bytes written.
  std::size_t length = key.size();
  if (EVP_PKEY_get_raw_public_key(key_.get(), reinterpret_cast<unsigned char*>(key.data()),
                                  &length) != 1) {
    throw std::runtime_error("no public key");
  }
  key.resize(length);
  return key;
}

std::string SigningKey::sign(std::string_view message) const {
  const std::unique_ptr<EVP_MD_CTX, DigestContextDeleter> context{EVP_MD_CTX_new()};
  std::string signature(64, '\0');
  std::size_t length = signature.size();
  // The digest stays null because Ed25519 does its own hashing, and OpenSSL signs with it in one
  // call, not in updates.
  if (!context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key_.get()) != 1 ||
      EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                     reinterpret_cast<const unsigned char*>(message.data()), message.size()) != 1) {
    throw std::runtime_error("not signed");
  }
  signature.resize(length);
  return signature;
}

} // namespace kivaro::update::testing
