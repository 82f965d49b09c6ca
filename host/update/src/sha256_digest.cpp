/*
 * Computes SHA-256 through OpenSSL, either from pieces handed in one by one or from a whole file.
 * One flag carries any failure forward: once it is set, add refuses further pieces and finish
 * gives nothing. finish sets it as well, so a digest yields its text at most once. digest_of_file
 * feeds the same class and counts the bytes as it goes.
 */
#include "sha256_digest.h"

#include <openssl/evp.h>

#include <array>
#include <fstream>

namespace kivaro::update {

void Sha256Digest::ContextDeleter::operator()(evp_md_ctx_st* context) const {
  EVP_MD_CTX_free(context);
}

Sha256Digest::Sha256Digest() : context_(EVP_MD_CTX_new()) {
  // Without a context the test stops there, so OpenSSL is not handed a null pointer.
  failed_ = !context_ || EVP_DigestInit_ex(context_.get(), EVP_sha256(), nullptr) != 1;
}

Sha256Digest::~Sha256Digest() = default;

bool Sha256Digest::add(std::string_view piece) {
  if (!failed_ && EVP_DigestUpdate(context_.get(), piece.data(), piece.size()) != 1) {
    failed_ = true;
  }
  return !failed_;
}

std::optional<std::string> Sha256Digest::finish() {
  // Room for the longest digest OpenSSL has; length then tells how many bytes were written, 32 for
  // SHA-256.
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  if (failed_ || EVP_DigestFinal_ex(context_.get(), digest.data(), &length) != 1) {
    failed_ = true;
    return std::nullopt;
  }
  failed_ = true; // finished: no more pieces
  constexpr std::string_view hex = "0123456789abcdef";
  std::string text;
  text.reserve(std::size_t{length} * 2);
  for (unsigned int index = 0; index < length; ++index) {
    // The high four bits come first: a byte of 0xA7 becomes "a7".
    text.push_back(hex[digest.at(index) >> 4U]);
    text.push_back(hex[digest.at(index) & 0x0FU]);
  }
  return text;
}

std::optional<FileDigest> digest_of_file(const std::filesystem::path& file) {
  std::ifstream input{file, std::ios::binary};
  if (!input) {
    return std::nullopt;
  }
  Sha256Digest digest;
  FileDigest result;
  std::array<char, 64 * 1024> buffer{};
  // The final read usually comes up short and sets the stream's fail state, yet its bytes still
  // count. A file of 100000 bytes gives 65536, then 34464, and the loop ends.
  while (input) {
    input.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    const auto count = static_cast<std::size_t>(input.gcount());
    result.size += count;
    if (!digest.add(std::string_view{buffer.data(), count})) {
      return std::nullopt;
    }
  }
  // Only bad() marks a real read error here, since fail() is also set by reaching the end.
  if (input.bad()) {
    return std::nullopt;
  }
  auto sha256 = digest.finish();
  if (!sha256) {
    return std::nullopt;
  }
  result.sha256 = std::move(*sha256);
  return result;
}

} // namespace kivaro::update
