// Conversions at the wire's edge: the driver speaks UTF-8 and base64, the web view's
// interfaces UTF-16.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivaro::stand_in {

std::string utf8(std::wstring_view text);
std::wstring wide(std::string_view text);
std::string base64(const std::vector<std::uint8_t>& bytes);
// Empty when the text is no base64.
std::optional<std::vector<std::uint8_t>> from_base64(std::string_view text);

} // namespace kivaro::stand_in
