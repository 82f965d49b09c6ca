#include "utf8_repair.h"

#include <cstddef>

namespace kivaro::relay {

namespace {

constexpr std::string_view replacement_character = "\xEF\xBF\xBD";

struct LeadByte {
  std::size_t continuation_count = 0;  // 0: the byte cannot begin a character
  unsigned char second_lowest = 0x80;  // the second byte's range excludes overlong forms,
  unsigned char second_highest = 0xBF; // surrogates and code points above U+10FFFF
};

LeadByte lead_byte(unsigned char byte) {
  if (byte >= 0xC2 && byte <= 0xDF) {
    return {1};
  }
  if (byte == 0xE0) {
    return {2, 0xA0};
  }
  if (byte == 0xED) {
    return {2, 0x80, 0x9F};
  }
  if (byte >= 0xE1 && byte <= 0xEF) {
    return {2};
  }
  if (byte == 0xF0) {
    return {3, 0x90};
  }
  if (byte >= 0xF1 && byte <= 0xF3) {
    return {3};
  }
  if (byte == 0xF4) {
    return {3, 0x80, 0x8F};
  }
  return {};
}

struct Measured {
  std::size_t length = 1;
  bool well_formed = false;
};

// The character at the start of the bytes, or, when it is ill-formed, the maximal part
// of it that has to be replaced as one.
Measured measure_character(std::string_view bytes) {
  const LeadByte lead = lead_byte(static_cast<unsigned char>(bytes[0]));
  if (lead.continuation_count == 0) {
    return {};
  }
  std::size_t length = 1;
  for (; length <= lead.continuation_count; ++length) {
    if (length >= bytes.size()) {
      return {length};
    }
    const auto byte = static_cast<unsigned char>(bytes[length]);
    const unsigned char lowest = length == 1 ? lead.second_lowest : 0x80;
    const unsigned char highest = length == 1 ? lead.second_highest : 0xBF;
    if (byte < lowest || byte > highest) {
      return {length};
    }
  }
  return {length, true};
}

} // namespace

std::string repaired_utf8(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  std::size_t position = 0;
  while (position < bytes.size()) {
    const auto byte = static_cast<unsigned char>(bytes[position]);
    if (byte < 0x80) {
      text.push_back(static_cast<char>(byte));
      ++position;
      continue;
    }
    const Measured character = measure_character(bytes.substr(position));
    if (character.well_formed) {
      text.append(bytes.substr(position, character.length));
    } else {
      text.append(replacement_character);
    }
    position += character.length;
  }
  return text;
}

} // namespace kivaro::relay
