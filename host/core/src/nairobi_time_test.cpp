/*
 * Checks the Nairobi conversions against moments written in UTC, which lie three hours behind the
 * local clock. Expected values go through parse_utc_time, so these tests also depend on that
 * parser.
 */
#include "kivaro/nairobi_time.h"

#include "kivaro/utc_time.h"

#include <gtest/gtest.h>

namespace kivaro {
namespace {

// A mistyped literal makes value() throw, which fails the test instead of comparing against a
// wrong moment.
std::chrono::sys_seconds utc(const char* text) {
  return parse_utc_time(text).value();
}

TEST(NairobiTime, ReadsTheServiceFormOnNairobisClock) {
  struct Case {
    const char* text;
    std::optional<const char*> utc;
  };
  // Half past two on 1 January falls on the evening before in UTC, so the second case crosses day,
  // month and year at once.
  const Case cases[] = {
      {"2026-12-19T12:00:00", "2026-12-19T09:00:00Z"},
      {"2026-01-01T02:30:00", "2025-12-31T23:30:00Z"},
      {"2026-12-19T12:00:00Z", std::nullopt},
      {"2026-12-19T12:00:00+03:00", std::nullopt},
      {"2026-12-19T12:00", std::nullopt},
      {"2026-02-30T12:00:00", std::nullopt},
      {"2026-12-19T24:00:00", std::nullopt},
      {"", std::nullopt},
      {"<script>", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    const auto read = parse_service_time(text);
    if (expected) {
      ASSERT_TRUE(read.has_value()) << text;
      EXPECT_EQ(*read, utc(*expected)) << text;
    } else {
      EXPECT_FALSE(read.has_value()) << text;
    }
  }
}

TEST(NairobiTime, DaysAndHoursTurnAtNairobisMidnight) {
  // 20:59:59 UTC is 23:59:59 in Nairobi; one second later the local day changes, though the UTC
  // day does not.
  EXPECT_EQ(nairobi_day(utc("2026-12-18T20:59:59Z")), nairobi_day(utc("2026-12-18T00:00:00Z")));
  EXPECT_EQ(nairobi_day(utc("2026-12-18T21:00:00Z")) - nairobi_day(utc("2026-12-18T20:59:59Z")),
            std::chrono::days{1});
  EXPECT_EQ(nairobi_hour(utc("2026-12-18T06:00:00Z")), 9);
  EXPECT_EQ(nairobi_hour(utc("2026-12-18T21:30:00Z")), 0);
  EXPECT_EQ(nairobi_clock_text(utc("2026-12-18T21:05:59Z")), "00:05");
  EXPECT_EQ(nairobi_clock_text(utc("2026-12-18T11:00:00Z")), "14:00");
}

} // namespace
} // namespace kivaro
