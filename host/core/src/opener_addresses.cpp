#include "kivaro/opener.h"

#include "https_address.h"

#include <cstddef>

namespace kivaro {

namespace {

constexpr std::string_view mailto_scheme = "mailto:";
constexpr std::string_view tel_scheme = "tel:";
constexpr std::string_view https_scheme = "https:";

bool is_ascii_digit(char character) {
  return character >= '0' && character <= '9';
}

bool is_ascii_letter(char character) {
  return (character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z');
}

std::optional<int> hex_value(char character) {
  if (is_ascii_digit(character)) {
    return character - '0';
  }
  if (character >= 'A' && character <= 'F') {
    return character - 'A' + 10;
  }
  if (character >= 'a' && character <= 'f') {
    return character - 'a' + 10;
  }
  return std::nullopt;
}

// True when `text` holds a whole %XX escape at `position`.
bool escape_at(std::string_view text, std::size_t position) {
  return position + 2 < text.size() && text[position] == '%' &&
         hex_value(text[position + 1]).has_value() && hex_value(text[position + 2]).has_value();
}

// The characters an addr-spec may carry unescaped in a mailto address: unreserved ones
// and the delimiters that end neither the address nor the list of recipients.
bool mailto_keeps(char character) {
  constexpr std::string_view kept_delimiters = "-._~!$'()*+;:@";
  return is_ascii_digit(character) || is_ascii_letter(character) ||
         kept_delimiters.find(character) != std::string_view::npos;
}

void append_escaped(std::string& out, char character) {
  constexpr std::string_view digits = "0123456789ABCDEF";
  const auto byte = static_cast<unsigned char>(character);
  out.push_back('%');
  out.push_back(digits[byte >> 4U]);
  out.push_back(digits[byte & 0x0FU]);
}

// Escapes the page already wrote stay as they are; anything else that could end the
// address is escaped.
std::string mailto_for_system(std::string_view address_part) {
  std::string out{mailto_scheme};
  for (std::size_t position = 0; position < address_part.size(); ++position) {
    const char character = address_part[position];
    if (escape_at(address_part, position)) {
      out.append(address_part.substr(position, 3));
      position += 2;
    } else if (mailto_keeps(character)) {
      out.push_back(character);
    } else {
      append_escaped(out, character);
    }
  }
  return out;
}

std::string percent_decoded(std::string_view text) {
  std::string out;
  for (std::size_t position = 0; position < text.size(); ++position) {
    if (escape_at(text, position)) {
      out.push_back(
          static_cast<char>(*hex_value(text[position + 1]) * 16 + *hex_value(text[position + 2])));
      position += 2;
    } else {
      out.push_back(text[position]);
    }
  }
  return out;
}

// A number's visual separators, spaces and letters mean nothing to a dialler, and its
// parameters (";ext=", ";phone-context=") would run into the number once separators go.
std::optional<std::string> tel_for_system(std::string_view number_part) {
  const std::string decoded = percent_decoded(number_part);
  const std::string_view number = std::string_view{decoded}.substr(0, decoded.find_first_of(";?"));
  std::string out{tel_scheme};
  bool any_digit = false;
  for (const char character : number) {
    if (is_ascii_digit(character)) {
      any_digit = true;
      out.push_back(character);
    } else if (character == '+' && out.size() == tel_scheme.size()) {
      out.push_back(character);
    } else if (character == '*') {
      out.push_back(character);
    } else if (character == '#') {
      out.append("%23");
    }
  }
  if (!any_digit) {
    return std::nullopt;
  }
  return out;
}

} // namespace

std::optional<std::string> address_for_system(std::string_view admitted_address) {
  const auto colon = admitted_address.find(':');
  if (colon == std::string_view::npos) {
    return std::string{admitted_address};
  }
  std::string scheme{admitted_address.substr(0, colon + 1)};
  for (char& character : scheme) {
    if (character >= 'A' && character <= 'Z') {
      character = static_cast<char>(character - 'A' + 'a');
    }
  }
  const std::string_view rest = admitted_address.substr(colon + 1);
  if (scheme == mailto_scheme) {
    return mailto_for_system(rest);
  }
  if (scheme == tel_scheme) {
    return tel_for_system(rest);
  }
  if (scheme == https_scheme) {
    return https_for_system(rest);
  }
  return std::string{admitted_address};
}

} // namespace kivaro
