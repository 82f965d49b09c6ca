// SHA-256 of bytes taken piece by piece, as a download or a file read gives them.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct evp_md_ctx_st;

namespace kivaro::update {

class Sha256Digest {
public:
  Sha256Digest();
  ~Sha256Digest();
  Sha256Digest(const Sha256Digest&) = delete;
  Sha256Digest& operator=(const Sha256Digest&) = delete;

  // False once the library failed; the digest is then worthless.
  bool add(std::string_view piece);
  // Lower-case hex; nothing when the library failed. Once only.
  std::optional<std::string> finish();

private:
  struct ContextDeleter {
    void operator()(evp_md_ctx_st* context) const;
  };
  std::unique_ptr<evp_md_ctx_st, ContextDeleter> context_;
  bool failed_ = false;
};

// The file's size and SHA-256, read in pieces; nothing when it cannot be read.
struct FileDigest {
  std::uint64_t size = 0;
  std::string sha256;
};
std::optional<FileDigest> digest_of_file(const std::filesystem::path& file);

} // namespace kivaro::update
