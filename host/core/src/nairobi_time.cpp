/*
 * Moves times between UTC and Nairobi's clock by one fixed offset, subtracted when the service's
 * text is read and added before a day, hour or clock text is taken.
 */
#include "kivaro/nairobi_time.h"

#include "kivaro/utc_time.h"

#include <array>
#include <cstdio>

namespace kivaro {

std::optional<std::chrono::sys_seconds> parse_service_time(std::string_view text) {
  // The UTC form without its "Z" is the service's form, read on Nairobi's clock.
  std::string utc{text};
  // A text that already ends in "Z" now ends in two and fails to parse, so a UTC time is not
  // misread as local.
  utc.push_back('Z');
  const auto wall_clock = parse_utc_time(utc);
  if (!wall_clock) {
    return std::nullopt;
  }
  return *wall_clock - nairobi_offset;
}

// The result counts Nairobi's calendar days; it is not the moment at which that day begins.
std::chrono::sys_days nairobi_day(std::chrono::sys_seconds moment) {
  return std::chrono::floor<std::chrono::days>(moment + nairobi_offset);
}

int nairobi_hour(std::chrono::sys_seconds moment) {
  const auto local = moment + nairobi_offset;
  return static_cast<int>(
      std::chrono::floor<std::chrono::hours>(local - std::chrono::floor<std::chrono::days>(local))
          .count());
}

std::string nairobi_clock_text(std::chrono::sys_seconds moment) {
  const auto local = moment + nairobi_offset;
  const std::chrono::hh_mm_ss clock{local - std::chrono::floor<std::chrono::days>(local)};
  std::array<char, 8> text{};
  // Seconds are dropped, not rounded: 00:05:59 shows as "00:05".
  std::snprintf(text.data(), text.size(), "%02d:%02d", static_cast<int>(clock.hours().count()),
                static_cast<int>(clock.minutes().count()));
  return text.data();
}

} // namespace kivaro
