// Binary payloads on the wire to the driver travel as base64 texts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivaro::stand_in {

std::string base64(const std::vector<std::uint8_t>& bytes);
// Empty when the text is no base64.
std::optional<std::vector<std::uint8_t>> from_base64(std::string_view text);

} // namespace kivaro::stand_in
