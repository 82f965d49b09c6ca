/*
 * Pins down when a reminder is due and that the names of modes and kinds read back. The first test
 * walks a table of ends and moments, both on Nairobi's clock, and needs no file or real clock
 * because due_reminder takes the time as an argument.
 */
#include "kivaro/reminder.h"

#include "kivaro/nairobi_time.h"

#include <gtest/gtest.h>

namespace kivaro {
namespace {

// Throws on a time that does not parse, so a typo in the table cannot pass for a case without a
// reminder.
std::chrono::sys_seconds at(const char* service_time) {
  return parse_service_time(service_time).value();
}

TEST(DueReminder, OneADayByNairobisCalendarInTheDaytimeOnly) {
  using enum ReminderKind;
  struct Case {
    const char* name;
    const char* end;
    const char* now;
    std::vector<ReminderKind> reminded;
    std::optional<ReminderKind> due;
  };
  // The table brackets both edges of the day: 08:59:59 gives nothing and 09:00:00 a reminder,
  // 19:59:59 a reminder and 20:00:00 nothing. An end at 00:30 seen at noon is still ends_today,
  // since the kind follows the date and not whether the moment has passed. "reminded the day
  // before only" shows that one kind in the list does not silence the next.
  const Case cases[] = {
      {"the day before", "2026-12-19T08:00:00", "2026-12-18T09:00:00", {}, ends_tomorrow},
      {"the day before, late at night's end", "2026-12-19T23:59:59", "2026-12-18T19:59:59", {},
       ends_tomorrow},
      {"the day of, ahead", "2026-12-18T18:00:00", "2026-12-18T09:30:00", {}, ends_today},
      {"the day of, passed", "2026-12-18T00:30:00", "2026-12-18T12:00:00", {}, ends_today},
      {"the day after", "2026-12-17T23:00:00", "2026-12-18T10:00:00", {}, ended_yesterday},
      {"two days ahead", "2026-12-20T08:00:00", "2026-12-18T12:00:00", {}, std::nullopt},
      {"two days after", "2026-12-16T23:59:59", "2026-12-18T12:00:00", {}, std::nullopt},
      {"a month ahead", "2027-01-18T12:00:00", "2026-12-18T12:00:00", {}, std::nullopt},
      {"before nine", "2026-12-19T12:00:00", "2026-12-18T08:59:59", {}, std::nullopt},
      {"at eight in the evening", "2026-12-19T12:00:00", "2026-12-18T20:00:00", {},
       std::nullopt},
      {"at midnight", "2026-12-19T12:00:00", "2026-12-19T00:00:00", {}, std::nullopt},
      {"already reminded", "2026-12-19T12:00:00", "2026-12-18T15:00:00", {ends_tomorrow},
       std::nullopt},
      {"reminded the day before only", "2026-12-18T17:00:00", "2026-12-18T09:00:00",
       {ends_tomorrow}, ends_today},
      {"reminded of every day", "2026-12-17T17:00:00", "2026-12-18T09:00:00",
       {ends_tomorrow, ends_today, ended_yesterday}, std::nullopt},
      {"across the year's end", "2027-01-01T10:00:00", "2026-12-31T10:00:00", {}, ends_tomorrow},
  };
  for (const auto& [name, end, now, reminded, due] : cases) {
    // The language is left at its default because it plays no part in what is due.
    const ReminderRecord record{.provider_code = "ACME",
                                .provider_name = "Acme",
                                .plan = "Home 10",
                                .end = at(end),
                                .known_at = at(now),
                                .reminded = reminded};
    EXPECT_EQ(due_reminder(record, at(now)), due) << name;
  }
}

// A round trip over both enums, which would catch a name changed in one direction only.
TEST(ReminderNames, ReadBackWhatTheyWrite) {
  for (const auto mode : reminder_modes) {
    EXPECT_EQ(mode_named(mode_name(mode)), mode);
  }
  for (const auto kind :
       {ReminderKind::ends_tomorrow, ReminderKind::ends_today, ReminderKind::ended_yesterday}) {
    EXPECT_EQ(kind_named(kind_name(kind)), kind);
  }
  // Near misses in case and trailing whitespace, because the match must be exact.
  for (const char* other : {"", "Home", "all", "home ", "tomorrow\n"}) {
    EXPECT_FALSE(mode_named(other).has_value()) << other;
    EXPECT_FALSE(kind_named(other).has_value()) << other;
  }
}

} // namespace
} // namespace kivaro
