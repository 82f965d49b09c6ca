/*
 * Signs a small manifest with a fresh key and checks that the signature stops holding once the
 * manifest, the signature or the key differs. A second key supplies signatures and public keys
 * that are well formed but do not belong.
 */
#include "manifest_signature.h"

#include "signing_key.h"

#include <gtest/gtest.h>

#include <string>

namespace kivaro::update {
namespace {

TEST(ManifestSignature, HoldsOnlyForTheSameBytesAndTheSameKey) {
  const testing::SigningKey key;
  const testing::SigningKey other;
  const std::string manifest = R"({"version":"0.2.0"})";
  const std::string signature = key.sign(manifest);

  EXPECT_TRUE(signature_holds(manifest, signature, key.public_key()));
  EXPECT_FALSE(signature_holds(manifest, other.sign(manifest), key.public_key()));
  EXPECT_FALSE(signature_holds(manifest, signature, other.public_key()));

  std::string changed_manifest = manifest;
  // Index 13 is the first dot of the version, so the text changes to "032.0" while its length
  // stays the same.
  changed_manifest[13] = '3';
  EXPECT_FALSE(signature_holds(changed_manifest, signature, key.public_key()));
  EXPECT_FALSE(signature_holds(manifest + "\n", signature, key.public_key()));
  // Flips one bit in the first byte, in the last byte of the first half and in the final byte.
  for (std::size_t index : {std::size_t{0}, std::size_t{31}, std::size_t{63}}) {
    std::string changed_signature = signature;
    changed_signature[index] = static_cast<char>(changed_signature[index] ^ 0x01);
    EXPECT_FALSE(signature_holds(manifest, changed_signature, key.public_key())) << index;
  }

  // Sizes one byte off in either direction, and empty ones, are refused by the size check.
  EXPECT_FALSE(signature_holds(manifest, signature.substr(0, 63), key.public_key()));
  EXPECT_FALSE(signature_holds(manifest, signature + "x", key.public_key()));
  EXPECT_FALSE(signature_holds(manifest, "", key.public_key()));
  EXPECT_FALSE(signature_holds(manifest, signature, key.public_key().substr(0, 31)));
  EXPECT_FALSE(signature_holds(manifest, signature, ""));
}

} // namespace
} // namespace kivaro::update
