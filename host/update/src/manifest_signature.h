// The manifest's detached signature: 64 raw bytes of Ed25519 over the manifest's bytes as
// published, checked against the public key built into the program.
#pragma once

#include <string_view>

namespace kivaro::update {

inline constexpr std::size_t signature_size = 64;
inline constexpr std::size_t public_key_size = 32;

// False for a key or signature of the wrong size, and for any signature that does not
// verify.
bool signature_holds(std::string_view manifest, std::string_view signature,
                     std::string_view public_key);

} // namespace kivaro::update
