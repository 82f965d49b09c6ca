// The page's files, stored Brotli-compressed inside the executable, and the rules
// by which a request path finds one of them.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kivaro {

struct Asset {
  std::string_view path; // absolute, such as "/index.html"
  std::span<const unsigned char> compressed;
};

using AssetTable = std::span<const Asset>;

// The table built into this program.
AssetTable embedded_assets();

inline constexpr std::string_view start_page_path = "/index.html";

// Tries the path, then the path + ".html", then the path + "/index.html"; anything
// else gets the start page. Returns nothing only for a table without a start page.
const Asset* find_asset(AssetTable table, std::string_view path);

// The content type follows the file name of the asset found.
std::string_view content_type(std::string_view path);

bool is_html(std::string_view path);

// Decompressed afresh on every call; nothing is cached. Nothing on corrupt data.
std::optional<std::string> decompress(std::span<const unsigned char> compressed);

struct AssetResponse {
  std::string content_type;
  std::string body;
  std::optional<std::string> policy; // the Content-Security-Policy of an HTML response
};

// The whole response to a request for `path`, shared by every server of the page.
std::optional<AssetResponse> asset_response(AssetTable table, std::string_view path,
                                            std::string_view policy);

} // namespace kivaro
