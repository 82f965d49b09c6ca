/*
 * Converts between whole UTC seconds and one fixed 20-character text. Parsing goes from coarse to
 * fine: length, separators, digits, clock ranges, then the calendar, and the first mismatch yields
 * nothing. Writing splits the time into a day and the time within it.
 */
#include "kivaro/utc_time.h"

#include <array>
#include <cstdio>

namespace kivaro {

namespace {

// Reads `count` digits at `at`; nothing when one is not a digit.
std::optional<int> digits(std::string_view text, std::size_t at, std::size_t count) {
  // The caller must have checked that the range lies inside the text. "2028" builds up as 2, 20,
  // 202, 2028; a sign or space is refused.
  int number = 0;
  for (std::size_t index = at; index < at + count; ++index) {
    if (text[index] < '0' || text[index] > '9') {
      return std::nullopt;
    }
    number = number * 10 + (text[index] - '0');
  }
  return number;
}

} // namespace

std::optional<std::chrono::sys_seconds> parse_utc_time(std::string_view text) {
  // YYYY-MM-DDTHH:MM:SSZ
  constexpr std::string_view shape = "0000-00-00T00:00:00Z";
  if (text.size() != shape.size()) {
    return std::nullopt;
  }
  // Only the separators are compared here; a '0' in the shape marks a place that digits() checks
  // below.
  for (std::size_t index = 0; index < shape.size(); ++index) {
    if (shape[index] != '0' && text[index] != shape[index]) {
      return std::nullopt;
    }
  }
  const auto year = digits(text, 0, 4);
  const auto month = digits(text, 5, 2);
  const auto day = digits(text, 8, 2);
  const auto hour = digits(text, 11, 2);
  const auto minute = digits(text, 14, 2);
  const auto second = digits(text, 17, 2);
  if (!year || !month || !day || !hour || !minute || !second || *hour > 23 || *minute > 59 ||
      *second > 59) {
    return std::nullopt;
  }
  const std::chrono::year_month_day date{std::chrono::year{*year},
                                         std::chrono::month{static_cast<unsigned>(*month)},
                                         std::chrono::day{static_cast<unsigned>(*day)}};
  // Catches what the digits alone cannot show, such as month 13, day 00 or 29 February 2027.
  if (!date.ok()) {
    return std::nullopt;
  }
  return std::chrono::sys_days{date} + std::chrono::hours{*hour} + std::chrono::minutes{*minute} +
         std::chrono::seconds{*second};
}

std::string utc_time_text(std::chrono::sys_seconds time) {
  // Rounding down keeps the clock part non-negative before 1970: one second before the epoch is
  // day -1 at 23:59:59.
  const auto day = std::chrono::floor<std::chrono::days>(time);
  const std::chrono::year_month_day date{day};
  const std::chrono::hh_mm_ss clock{time - day};
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "%04d-%02u-%02uT%02d:%02d:%02dZ",
                static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()), static_cast<int>(clock.hours().count()),
                static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()));
  return text.data();
}

} // namespace kivaro
