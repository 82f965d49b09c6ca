// The one form in which the program writes and reads a moment: UTC to the second,
// "2026-12-18T09:00:00Z", as its log and the update manifest carry it.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace kivaro {

std::string utc_time_text(std::chrono::sys_seconds time);

// Nothing for any other form, and for a date or time that does not exist.
std::optional<std::chrono::sys_seconds> parse_utc_time(std::string_view text);

} // namespace kivaro
