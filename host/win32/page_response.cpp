/*
 * Builds the complete response to a page request as plain data, so it can be tested without a
 * running web view. An address that yields no path on the page origin ends in 404 before the
 * assets are consulted; a path that yields no asset ends in 500, and otherwise the asset's type,
 * policy and body are passed on with 200.
 */
#include "page_response.h"

#include "page_origin.h"

#include "kivaro/assets.h"
#include "kivaro/page_origin.h"
#include "kivaro/win32/text.h"

namespace kivaro::win32 {

namespace {

std::wstring header_lines(const AssetResponse& asset) {
  // The policy header is added only when the asset brings one, with CR LF in front of it as the
  // separator.
  std::string lines = "Content-Type: " + asset.content_type;
  if (asset.policy) {
    lines += "\r\nContent-Security-Policy: " + *asset.policy;
  }
  return wide(lines);
}

PageResponse error_response(int status, std::string_view reason) {
  return PageResponse{.status = status,
                      .reason = wide(reason),
                      .headers = L"Content-Type: text/plain; charset=utf-8",
                      .body = std::string{reason}};
}

} // namespace

PageResponse failure_response() {
  return error_response(500, "Internal Server Error");
}

PageResponse page_response(std::string_view address, const ApplicationContext& context) {
  const auto path = page_path(address, page_origin);
  if (!path) {
    return error_response(404, "Not Found");
  }
  auto asset = asset_response(context.assets, *path, context.policy);
  if (!asset) {
    return failure_response(); // only a damaged table gets here: the start page always answers
  }
  return PageResponse{.status = 200,
                      .reason = L"OK",
                      .headers = header_lines(*asset),
                      .body = std::move(asset->body)};
}

} // namespace kivaro::win32
