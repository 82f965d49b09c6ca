#include "library_notices.h"

#include <charconv>

namespace kivaro::relay {

namespace {

// The decimal number right after the label, if the text has both.
std::optional<std::uint32_t> number_after(std::string_view text, std::string_view label) {
  const std::size_t at = text.find(label);
  if (at == std::string_view::npos) {
    return std::nullopt;
  }
  const std::string_view rest = text.substr(at + label.size());
  std::uint32_t number = 0;
  const auto parsed = std::from_chars(rest.data(), rest.data() + rest.size(), number);
  if (parsed.ec != std::errc{} || parsed.ptr == rest.data()) {
    return std::nullopt;
  }
  return number;
}

} // namespace

LibraryNotice library_notice(std::string_view text) {
  if (text.starts_with("Using Stream ID: ")) {
    if (const auto stream = number_after(text, "Using Stream ID: ")) {
      return StreamOpened{*stream};
    }
    return {};
  }
  if (text.starts_with("REFUSED_STREAM, retrying")) {
    return RefusedStreamResent{};
  }
  // The library spells "received" wrongly in this version; matched without that word.
  if (text.find(" GOAWAY, error=") != std::string_view::npos) {
    if (const auto last = number_after(text, "last_stream=")) {
      return ConnectionClosing{*last};
    }
  }
  return {};
}

} // namespace kivaro::relay
