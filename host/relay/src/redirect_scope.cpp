#include "redirect_scope.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>

namespace kivaro::relay {

namespace {

struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using Url = std::unique_ptr<CURLU, UrlDeleter>;

struct TextDeleter {
  void operator()(char* text) const { curl_free(text); }
};

std::optional<std::string> part(CURLU* url, CURLUPart which, unsigned int flags) {
  char* raw = nullptr;
  const CURLUcode got = curl_url_get(url, which, &raw, flags);
  const std::unique_ptr<char, TextDeleter> owned{raw};
  if (got != CURLUE_OK || owned == nullptr) {
    return std::nullopt;
  }
  std::string text{owned.get()};
  // Scheme and host names compare without regard to case.
  std::ranges::transform(text, text.begin(), [](char character) {
    return character >= 'A' && character <= 'Z' ? static_cast<char>(character - 'A' + 'a')
                                                : character;
  });
  return text;
}

// Scheme, host and port, the port written out even where the scheme implies it.
std::optional<std::array<std::string, 3>> origin_of(CURLU* url) {
  auto scheme = part(url, CURLUPART_SCHEME, 0);
  auto host = part(url, CURLUPART_HOST, 0);
  auto port = part(url, CURLUPART_PORT, CURLU_DEFAULT_PORT);
  if (!scheme || !host || !port) {
    return std::nullopt;
  }
  return std::array{std::move(*scheme), std::move(*host), std::move(*port)};
}

} // namespace

bool redirect_stays_on_origin(std::string_view from_address, std::string_view location) {
  const Url from{curl_url()};
  if (!from) {
    return false;
  }
  const std::string from_text{from_address};
  if (curl_url_set(from.get(), CURLUPART_URL, from_text.c_str(), 0) != CURLUE_OK) {
    return false;
  }
  // Setting a URL on a handle that holds one resolves it relative to that one, as the
  // client does with a Location.
  const Url to{curl_url_dup(from.get())};
  if (!to) {
    return false;
  }
  const std::string location_text{location};
  // The flags the client itself reads a Location with.
  const unsigned int as_followed = CURLU_URLENCODE | CURLU_ALLOW_SPACE;
  if (curl_url_set(to.get(), CURLUPART_URL, location_text.c_str(), as_followed) != CURLUE_OK) {
    return false;
  }
  const auto from_origin = origin_of(from.get());
  const auto to_origin = origin_of(to.get());
  return from_origin && to_origin && *from_origin == *to_origin;
}

} // namespace kivaro::relay
