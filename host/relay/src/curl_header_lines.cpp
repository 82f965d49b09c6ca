/*
 * Writes the forwarded headers as text lines in their given order, then appends the lines that
 * hold back the library's own defaults.
 */
#include "curl_header_lines.h"

#include <algorithm>

namespace kivaro::relay {

std::vector<std::string> curl_header_lines(const std::vector<OutgoingHeader>& headers) {
  std::vector<std::string> lines;
  lines.reserve(headers.size() + 2);
  for (const auto& header : headers) {
    if (header.value.empty()) {
      lines.push_back(header.name + ";");
    } else {
      lines.push_back(header.name + ": " + header.value);
    }
  }
  // The comparison is exact, so only a lower-case name counts as the page's content type.
  const bool has_content_type = std::ranges::any_of(
      headers, [](const OutgoingHeader& header) { return header.name == "content-type"; });
  if (!has_content_type) {
    lines.emplace_back("Content-Type:");
  }
  lines.emplace_back("Expect:");
  return lines;
}

} // namespace kivaro::relay
