// Program versions as releases name them: three numbers, "0.2.0".
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kivaro::update {

struct Version {
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
  std::uint32_t patch = 0;
  auto operator<=>(const Version&) const = default;
};

// Nothing unless the text is exactly three numbers of at most six digits, joined by dots.
std::optional<Version> parse_version(std::string_view text);

} // namespace kivaro::update
