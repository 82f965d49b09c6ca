/*
 * Turns a requested address into a status, a reason, header lines and a body, all plain values
 * with no web view object involved. The address is first cut down to a path on the page origin,
 * then the path is looked up among the assets; a failure of the first step gives 404, of the
 * second 500.
 */
#include "page_answer.h"

#include "page_origin.h"
#include "wide_text.h"

#include "kivaro/assets.h"
#include "kivaro/page_origin.h"

namespace kivaro::win32 {

namespace {

std::wstring header_lines(const AssetAnswer& answer) {
  std::string lines = "Content-Type: " + answer.content_type;
  // CR LF stands only between two headers, so an answer without a policy is one line with no break
  // after it.
  if (answer.policy) {
    lines += "\r\nContent-Security-Policy: " + *answer.policy;
  }
  return wide(lines);
}

PageAnswer error_answer(int status, std::string_view reason) {
  return PageAnswer{.status = status,
                    .reason = wide(reason),
                    .headers = L"Content-Type: text/plain; charset=utf-8",
                    .body = std::string{reason}};
}

} // namespace

PageAnswer failure_answer() {
  return error_answer(500, "Internal Server Error");
}

PageAnswer page_answer(std::string_view address, const ApplicationContext& context) {
  const auto path = page_path(address, page_origin);
  if (!path) {
    return error_answer(404, "Not Found");
  }
  // Not const, so that the body can be moved into the answer below instead of copied.
  auto asset = answer_asset(context.assets, *path, context.policy);
  if (!asset) {
    return failure_answer(); // only a damaged table gets here: the start page always answers
  }
  return PageAnswer{.status = 200,
                    .reason = L"OK",
                    .headers = header_lines(*asset),
                    .body = std::move(asset->body)};
}

} // namespace kivaro::win32
