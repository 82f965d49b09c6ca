/*
 * Encodes bytes as padded base64 and decodes them again, both through one alphabet string in which
 * a character's position is its six-bit value. Each direction packs three bytes, or four
 * characters, into one integer with the first of them in the highest bits.
 */
#include "base64.h"

#include <array>

namespace kivaro::stand_in {

namespace {

constexpr std::string_view alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Gives -1 for a character outside the alphabet, '=' included, so the decoder has to handle
// padding before it asks.
int sextet(char character) {
  const auto found = alphabet.find(character);
  return found == std::string_view::npos ? -1 : static_cast<int>(found);
}

} // namespace

std::string base64(const std::vector<std::uint8_t>& bytes) {
  std::string result;
  // A started group of three takes four characters: 4 bytes need (4 + 2) / 3 * 4 = 8.
  result.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t index = 0; index < bytes.size(); index += 3) {
    const std::size_t left = bytes.size() - index;
    std::uint32_t group = static_cast<std::uint32_t>(bytes[index]) << 16U;
    if (left > 1) {
      group |= static_cast<std::uint32_t>(bytes[index + 1]) << 8U;
    }
    if (left > 2) {
      group |= bytes[index + 2];
    }
    result += alphabet[(group >> 18U) & 63U];
    result += alphabet[(group >> 12U) & 63U];
    // One leftover byte fills two characters and gets two '='; two leftover bytes fill three and
    // get one.
    result += left > 1 ? alphabet[(group >> 6U) & 63U] : '=';
    result += left > 2 ? alphabet[group & 63U] : '=';
  }
  return result;
}

std::optional<std::vector<std::uint8_t>> from_base64(std::string_view text) {
  if (text.size() % 4 != 0) {
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() / 4 * 3);
  for (std::size_t index = 0; index < text.size(); index += 4) {
    std::array<int, 4> values{};
    int padding = 0;
    for (std::size_t offset = 0; offset < 4; ++offset) {
      const char character = text[index + offset];
      if (character == '=' && offset >= 2) {
        ++padding;
        values[offset] = 0;
        continue;
      }
      values[offset] = sextet(character);
      // Once a '=' was seen, a further character of the group is refused even if it is in the
      // alphabet: "QQ=A" gives nullopt.
      if (values[offset] < 0 || padding > 0) {
        return std::nullopt;
      }
    }
    const auto group =
        static_cast<std::uint32_t>(values[0] << 18 | values[1] << 12 | values[2] << 6 | values[3]);
    bytes.push_back(static_cast<std::uint8_t>(group >> 16U));
    // Each '=' takes one byte off the group: "QQ==" has the values 16, 16, 0, 0, so the group is
    // 0x410000 and the single byte 0x41 comes out.
    if (padding < 2) {
      bytes.push_back(static_cast<std::uint8_t>(group >> 8U));
    }
    if (padding < 1) {
      bytes.push_back(static_cast<std::uint8_t>(group));
    }
  }
  return bytes;
}

} // namespace kivaro::stand_in
