/*
 * Answers page requests from a table of brotli-compressed files. asset_response finds the asset
 * for a path, decompresses it whole into memory and adds its content type, with the policy for
 * HTML alone. An unknown path gets the start page. Nothing is cached: each request decompresses
 * afresh.
 */
#include "kivaro/assets.h"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <memory>

namespace kivaro {

namespace {

const Asset* find_exact(AssetTable table, std::string_view path) {
  const auto found = std::find_if(table.begin(), table.end(),
                                  [path](const Asset& asset) { return asset.path == path; });
  return found == table.end() ? nullptr : &*found;
}

struct ContentType {
  std::string_view extension;
  std::string_view type;
};

constexpr std::array content_types{
    ContentType{".html", "text/html"},
    ContentType{".js", "text/javascript"},
    ContentType{".css", "text/css"},
    ContentType{".svg", "image/svg+xml"},
    ContentType{".png", "image/png"},
    ContentType{".woff2", "font/woff2"},
    ContentType{".txt", "text/plain; charset=utf-8"},
};

struct DecoderDeleter {
  void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
};
using Decoder = std::unique_ptr<BrotliDecoderState, DecoderDeleter>;

} // namespace

const Asset* find_asset(AssetTable table, std::string_view path) {
  const std::string candidate{path};
  // The order decides between candidates: "/help" takes an asset of that exact name first, then
  // "/help.html", then "/help/index.html".
  for (const auto& suffix :
       {std::string_view{}, std::string_view{".html"}, std::string_view{"/index.html"}}) {
    const Asset* asset = find_exact(table, candidate + std::string{suffix});
    if (asset != nullptr) {
      return asset;
    }
  }
  // Null only when the table has no start page either; a caller that needs one particular asset
  // must compare the path it gets.
  return find_exact(table, start_page_path);
}

std::string_view content_type(std::string_view path) {
  for (const auto& entry : content_types) {
    if (path.ends_with(entry.extension)) {
      return entry.type;
    }
  }
  return "application/octet-stream";
}

bool is_html(std::string_view path) {
  return path.ends_with(".html");
}

std::optional<std::string> decompress(std::span<const unsigned char> compressed) {
  const Decoder decoder{BrotliDecoderCreateInstance(nullptr, nullptr, nullptr)};
  if (!decoder) {
    return std::nullopt;
  }
  std::string output;
  std::array<std::uint8_t, 16384> buffer{};
  std::size_t available_in = compressed.size();
  const std::uint8_t* next_in = compressed.data();
  // Each turn offers an empty 16,384-byte buffer, while the decoder moves next_in and available_in
  // on, so the next turn resumes where this one stopped. A 40,000-byte file takes three turns:
  // 16,384, 16,384 and 7,232 bytes.
  while (true) {
    std::size_t available_out = buffer.size();
    std::uint8_t* next_out = buffer.data();
    const BrotliDecoderResult result = BrotliDecoderDecompressStream(
        decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
    // available_out is now the unused space: 9,152 left means 7,232 written. Appending comes
    // before the result is examined, because the final turn carries output too.
    output.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - available_out);
    if (result == BROTLI_DECODER_RESULT_SUCCESS) {
      // Bytes left after the stream's end mean the entry is not exactly one brotli stream, so the
      // output is discarded.
      if (available_in != 0) {
        return std::nullopt;
      }
      return output;
    }
    if (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
      continue;
    }
    // Corrupt data ends here, and so does a truncated stream: all the input was offered at the
    // start, so a decoder asking for more can never be satisfied.
    return std::nullopt;
  }
}

std::optional<AssetResponse> asset_response(AssetTable table, std::string_view path,
                                            std::string_view policy) {
  const Asset* asset = find_asset(table, path);
  if (asset == nullptr) {
    return std::nullopt;
  }
  auto body = decompress(asset->compressed);
  if (!body) {
    return std::nullopt;
  }
  // Type and policy follow the found asset's path, not the requested one: "/help" answered by
  // "/help.html" is still sent as HTML with the policy.
  AssetResponse response{
      .content_type = std::string{content_type(asset->path)},
      .body = std::move(*body),
      .policy = std::nullopt,
  };
  if (is_html(asset->path)) {
    response.policy = std::string{policy};
  }
  return response;
}

} // namespace kivaro
