#include "https_address.h"

#include <charconv>
#include <cstdint>

namespace kivaro {

namespace {

constexpr std::string_view default_port = "443";

bool is_ascii_digit(char character) {
  return character >= '0' && character <= '9';
}

bool is_hex_digit(char character) {
  return is_ascii_digit(character) || (character >= 'A' && character <= 'F') ||
         (character >= 'a' && character <= 'f');
}

char lower_ascii(char character) {
  if (character >= 'A' && character <= 'Z') {
    return static_cast<char>(character - 'A' + 'a');
  }
  return character;
}

// Without the cast, bytes from 0x80 up would be negative where char is signed, and would pass for
// control characters.
bool is_control(char character) {
  const auto byte = static_cast<unsigned char>(character);
  return byte < 0x20 || byte == 0x7F;
}

// Works on single bytes, so a character of several bytes becomes several escapes: "é" in UTF-8 is
// C3 A9 and comes out as "%C3%A9".
void append_escaped(std::string& out, char character) {
  constexpr std::string_view digits = "0123456789ABCDEF";
  const auto byte = static_cast<unsigned char>(character);
  out.push_back('%');
  out.push_back(digits[byte >> 4U]);
  out.push_back(digits[byte & 0x0FU]);
}

// A name of letters, digits, hyphens and dots, in lower case; nothing for anything else
// (user information, escapes, non-ASCII names), which handlers read differently.
std::optional<std::string> host_name(std::string_view text) {
  if (text.empty()) {
    return std::nullopt;
  }
  std::string host;
  for (const char character : text) {
    const char lower = lower_ascii(character);
    const bool allowed =
        is_ascii_digit(lower) || (lower >= 'a' && lower <= 'z') || lower == '-' || lower == '.';
    if (!allowed) {
      return std::nullopt;
    }
    host.push_back(lower);
  }
  return host;
}

// "[…]" of hexadecimal digits, colons and dots.
std::optional<std::string> ip6_literal(std::string_view text) {
  // Three characters are the least that leave something between the brackets, so "[]" is refused.
  if (text.size() < 3 || text.front() != '[' || text.back() != ']') {
    return std::nullopt;
  }
  std::string literal{"["};
  for (const char character : text.substr(1, text.size() - 2)) {
    if (!is_hex_digit(character) && character != ':' && character != '.') {
      return std::nullopt;
    }
    literal.push_back(lower_ascii(character));
  }
  literal.push_back(']');
  return literal;
}

// The port as a plain number, empty for none or the scheme's own; nothing when it is
// not a number from 1 to 65535.
std::optional<std::string> port_number(std::string_view text) {
  if (text.empty()) {
    return std::string{};
  }
  std::uint16_t port = 0;
  const auto parsed = std::from_chars(text.data(), text.data() + text.size(), port);
  // Each test catches a different input: "65536" overflows the type and sets ec, "80x" stops
  // before its end, and "0" parses but is no usable port.
  if (parsed.ec != std::errc{} || parsed.ptr != text.data() + text.size() || port == 0) {
    return std::nullopt;
  }
  // Writing the number out again drops leading zeros, so "0443" becomes "443" and then counts as
  // the default port.
  const std::string written = std::to_string(port);
  return written == default_port ? std::string{} : written;
}

std::optional<std::string> authority(std::string_view text) {
  if (text.find('@') != std::string_view::npos) {
    return std::nullopt;
  }
  const std::size_t bracket = text.rfind(']');
  std::size_t colon = text.rfind(':');
  // In "[::1]" the last colon lies before the bracket and belongs to the address; in "[::1]:8443"
  // it lies after it and starts the port.
  if (bracket != std::string_view::npos && colon != std::string_view::npos && colon < bracket) {
    colon = std::string_view::npos; // a colon inside the IPv6 literal
  }
  const std::string_view host_part = text.substr(0, colon);
  // A colon with nothing after it gives an empty port too, so "host:" and "host" come out the
  // same.
  const std::string_view port_part =
      colon == std::string_view::npos ? std::string_view{} : text.substr(colon + 1);
  auto host = host_part.starts_with('[') ? ip6_literal(host_part) : host_name(host_part);
  const auto port = port_number(port_part);
  if (!host || !port) {
    return std::nullopt;
  }
  if (!port->empty()) {
    host->append(":").append(*port);
  }
  return host;
}

// Path, query and fragment with every character a handler might read otherwise escaped;
// escapes already written stay. Nothing when a control character appears.
std::optional<std::string> rest_escaped(std::string_view text) {
  constexpr std::string_view escaped = " \"<>\\^`{|}";
  std::string out;
  bool in_fragment = false;
  for (std::size_t position = 0; position < text.size(); ++position) {
    const char character = text[position];
    const auto byte = static_cast<unsigned char>(character);
    if (is_control(character)) {
      return std::nullopt;
    }
    // Both digits must be there: "%41" is kept, while the percent sign of a cut-off "%4" is itself
    // escaped, giving "%254".
    const bool whole_escape = character == '%' && position + 2 < text.size() &&
                              is_hex_digit(text[position + 1]) && is_hex_digit(text[position + 2]);
    if (character == '%' && !whole_escape) {
      append_escaped(out, character);
    } else if (byte >= 0x80 || escaped.find(character) != std::string_view::npos) {
      append_escaped(out, character);
    } else if (character == '#' && in_fragment) {
      append_escaped(out, character);
    } else {
      // The first hash opens the fragment and stays; later ones are escaped, so "#a#b" becomes
      // "#a%23b".
      in_fragment = in_fragment || character == '#';
      out.push_back(character);
    }
  }
  return out;
}

} // namespace

std::optional<std::string> https_for_system(std::string_view after_scheme) {
  if (!after_scheme.starts_with("//")) {
    return std::nullopt;
  }
  const std::string_view rest = after_scheme.substr(2);
  // A backslash ends the host as a slash does, since browsers read it so in https addresses.
  // "//a.example\b" thus has the host a.example, and its rest is escaped to "%5Cb".
  const std::size_t end = rest.find_first_of("/?#\\");
  const auto host = authority(rest.substr(0, end));
  if (!host) {
    return std::nullopt;
  }
  const std::string_view after_host = end == std::string_view::npos ? "" : rest.substr(end);
  const auto escaped = rest_escaped(after_host);
  if (!escaped) {
    return std::nullopt;
  }
  std::string address = "https://" + *host;
  // A rest that is empty or starts with "?", "#" or an escaped backslash gets the root path first:
  // "?q=1" becomes "/?q=1".
  if (!escaped->starts_with('/')) {
    address.push_back('/');
  }
  address.append(*escaped);
  // Measured after escaping, which can make one byte into three, so an input under the limit can
  // still be refused.
  if (address.size() > longest_https_address) {
    return std::nullopt;
  }
  return address;
}

} // namespace kivaro
