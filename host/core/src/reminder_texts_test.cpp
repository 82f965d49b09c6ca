/*
 * Pins the wording of the reminders as a table: each row gives a mode, language, kind, end and
 * optional as-of time, and one loop builds a record from it and compares the title, body and
 * action that reminder_text returns. Every row shares one fixed now, 10:00 on 18 December 2026, so
 * the day words in the expected texts follow from the row's dates alone.
 */
#include "kivaro/reminder_texts.h"

#include "kivaro/nairobi_time.h"

#include <gtest/gtest.h>

namespace kivaro {
namespace {

// Throws on a time that does not parse, so a mistyped row fails the test instead of checking the
// wrong moment.
std::chrono::sys_seconds at(const char* service_time) {
  return parse_service_time(service_time).value();
}

TEST(ReminderText, SaysTheEndOnNairobisClockAndAsOfWhenAsked) {
  using enum ReminderKind;
  using enum ReminderMode;
  using enum ReminderLanguage;
  struct Case {
    ReminderMode mode;
    ReminderLanguage language;
    ReminderKind kind;
    const char* end;
    const char* as_of; // nullptr: the service answered
    const char* body;
  };
  // The kind alone does not settle the tense: with now at 10:00, ends_today reads "ends" for 18:30
  // but "ended" for 08:00. The as-of suffix also depends on its distance from now: 18 December is
  // "today", 17 December "yesterday" and 4 September a plain date.
  const Case cases[] = {
      {home, english, ends_tomorrow, "2026-12-19T14:00:00", nullptr,
       "Your internet ends tomorrow at 14:00. Renew to stay connected."},
      {home, english, ends_today, "2026-12-18T18:30:00", nullptr,
       "Your internet ends today at 18:30. Renew to stay connected."},
      {home, english, ends_today, "2026-12-18T08:00:00", nullptr,
       "Your internet ended today at 08:00. Renew to get back online."},
      {home, english, ended_yesterday, "2026-12-17T22:00:00", nullptr,
       "Your internet ended yesterday. Renew to get back online."},
      {hotspot, english, ends_tomorrow, "2026-12-19T07:15:00", nullptr,
       "Your Wi-Fi bundle ends tomorrow at 07:15. Renew to stay online."},
      {home, english, ends_tomorrow, "2026-12-19T14:00:00", "2026-12-18T08:00:00",
       "Your internet ends tomorrow at 14:00. Renew to stay connected. As of today at 08:00."},
      {home, english, ends_tomorrow, "2026-12-19T14:00:00", "2026-12-17T21:00:00",
       "Your internet ends tomorrow at 14:00. Renew to stay connected. As of yesterday at "
       "21:00."},
      {home, english, ends_tomorrow, "2026-12-19T14:00:00", "2026-09-04T12:00:00",
       "Your internet ends tomorrow at 14:00. Renew to stay connected. As of 4 Sept at 12:00."},
      {home, kiswahili, ends_tomorrow, "2026-12-19T14:00:00", nullptr,
       "Intaneti yako inaisha kesho saa 14:00. Lipia upya ili isikatike."},
      {hotspot, kiswahili, ended_yesterday, "2026-12-17T14:00:00", "2026-12-01T10:00:00",
       "Kifurushi chako cha Wi-Fi kiliisha jana. Lipia upya ili urudi mtandaoni. Kufikia 1 "
       "Desemba saa 10:00."},
  };
  const auto now = at("2026-12-18T10:00:00");
  for (const auto& [mode, language, kind, end, as_of, body] : cases) {
    const ReminderRecord record{.provider_code = "ACME",
                                .provider_name = "Acme <Net>",
                                .plan = "Home 10",
                                .language = language,
                                .end = at(end)};
    const auto text = reminder_text(mode, record, kind, now,
                                    as_of ? std::optional{at(as_of)} : std::nullopt);
    EXPECT_EQ(text.body, body);
    // The angle brackets must come through unescaped.
    EXPECT_EQ(text.title, "Acme <Net>");
    EXPECT_EQ(text.action, language == english ? "Renew" : "Lipia upya");
  }
}

} // namespace
} // namespace kivaro
