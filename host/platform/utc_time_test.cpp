/*
 * Checks parsing and writing against each other on a leap day, then parsing alone against a known
 * count and refused texts.
 */
#include "kivaro/utc_time.h"

#include <gtest/gtest.h>

namespace kivaro {
namespace {

using namespace std::chrono_literals;

TEST(UtcTime, ReadsAndWritesOneForm) {
  const auto time = parse_utc_time("2028-02-29T23:59:59Z");
  ASSERT_TRUE(time);
  EXPECT_EQ(utc_time_text(*time), "2028-02-29T23:59:59Z");
  // A fixed value catches an error that both directions share and a round trip would hide.
  EXPECT_EQ(*parse_utc_time("1970-01-02T00:00:00Z") - std::chrono::sys_seconds{}, 86400s);
  for (const char* text : {"2027-02-29T00:00:00Z", "2027-13-01T00:00:00Z", "2027-01-01T00:60:00Z",
                           "2027-01-01T00:00:00", "2027-01-01t00:00:00Z", "+027-01-01T00:00:00Z"}) {
    EXPECT_FALSE(parse_utc_time(text)) << text;
  }
}

} // namespace
} // namespace kivaro
