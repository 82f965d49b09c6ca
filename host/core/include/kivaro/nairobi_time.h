// Moments as the customer reads them: the service's date-times and the reminders go by
// the calendar and clock in Nairobi, three hours ahead of UTC all year round.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace kivaro {

inline constexpr std::chrono::hours nairobi_offset{3};

// A date-time of the service, "YYYY-MM-DDTHH:MM:SS" without a zone, which is Nairobi's
// wall-clock time; nothing for any other form.
std::optional<std::chrono::sys_seconds> parse_service_time(std::string_view text);

// The Nairobi calendar day a moment falls on.
std::chrono::sys_days nairobi_day(std::chrono::sys_seconds moment);

// The Nairobi clock's hour, 0 to 23.
int nairobi_hour(std::chrono::sys_seconds moment);

// "14:05", on the 24-hour clock.
std::string nairobi_clock_text(std::chrono::sys_seconds moment);

} // namespace kivaro
