// A throwaway Ed25519 key for the tests: it signs manifests as a release would.
#pragma once

#include <memory>
#include <string>
#include <string_view>

struct evp_pkey_st;

namespace kivaro::update::testing {

class SigningKey {
public:
  SigningKey(); // a new key each time
  ~SigningKey();
  SigningKey(const SigningKey&) = delete;
  SigningKey& operator=(const SigningKey&) = delete;

  [[nodiscard]] std::string public_key() const; // 32 raw bytes
  [[nodiscard]] std::string sign(std::string_view message) const; // 64 raw bytes

private:
  struct KeyDeleter {
    void operator()(evp_pkey_st* key) const;
  };
  std::unique_ptr<evp_pkey_st, KeyDeleter> key_;
};

} // namespace kivaro::update::testing
