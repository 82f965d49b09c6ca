/*
 * Builds the title, body and button text of a reminder in the record's language. reminder_text
 * picks a sentence by kind and mode, fills in the end's time, and appends a note on how old the
 * knowledge is when the caller passes as_of. Wording lives in one constant Words table per
 * language, and the placeholders let each language put the time where its grammar wants it. Days
 * and times shown are Nairobi's, whatever zone the machine is set to.
 */
#include "kivaro/reminder_texts.h"

#include "kivaro/nairobi_time.h"

#include <array>
#include <string_view>

namespace kivaro {

namespace {

// One language's words. "{time}" stands for the end's time on Nairobi's clock.
struct Words {
  // By mode: home, hotspot.
  std::array<std::string_view, 2> ends_tomorrow;
  std::array<std::string_view, 2> ends_today;
  // Has no reminder kind of its own: the kind ends_today uses it once the end has passed.
  std::array<std::string_view, 2> ended_today;
  // Carries no "{time}" in either language, so filling in the time leaves it as it is.
  std::array<std::string_view, 2> ended_yesterday;
  std::string_view action;
  std::string_view as_of_today;
  std::string_view as_of_yesterday;
  std::string_view as_of_date; // "{date}" stands for the day and month
  std::array<std::string_view, 12> months;
};

// Each pair must keep the order home, hotspot, and months must run from January, because both are
// picked by position.
constexpr Words english{
    .ends_tomorrow = {"Your internet ends tomorrow at {time}. Renew to stay connected.",
                      "Your Wi-Fi bundle ends tomorrow at {time}. Renew to stay online."},
    .ends_today = {"Your internet ends today at {time}. Renew to stay connected.",
                   "Your Wi-Fi bundle ends today at {time}. Renew to stay online."},
    .ended_today = {"Your internet ended today at {time}. Renew to get back online.",
                    "Your Wi-Fi bundle ended today at {time}. Renew to get back online."},
    .ended_yesterday = {"Your internet ended yesterday. Renew to get back online.",
                        "Your Wi-Fi bundle ended yesterday. Renew to get back online."},
    .action = "Renew",
    .as_of_today = "As of today at {time}.",
    .as_of_yesterday = "As of yesterday at {time}.",
    .as_of_date = "As of {date} at {time}.",
    .months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sept", "Oct", "Nov",
               "Dec"},
};

// Must fill the same fields as the English table: a field left out would be an empty text on
// screen, not a build error.
constexpr Words kiswahili{
    .ends_tomorrow = {"Intaneti yako inaisha kesho saa {time}. Lipia upya ili isikatike.",
                      "Kifurushi chako cha Wi-Fi kinaisha kesho saa {time}. Lipia upya ili "
                      "uendelee kuwa mtandaoni."},
    .ends_today = {"Intaneti yako inaisha leo saa {time}. Lipia upya ili isikatike.",
                   "Kifurushi chako cha Wi-Fi kinaisha leo saa {time}. Lipia upya ili uendelee "
                   "kuwa mtandaoni."},
    .ended_today = {"Intaneti yako iliisha leo saa {time}. Lipia upya ili urudi mtandaoni.",
                    "Kifurushi chako cha Wi-Fi kiliisha leo saa {time}. Lipia upya ili urudi "
                    "mtandaoni."},
    .ended_yesterday = {"Intaneti yako iliisha jana. Lipia upya ili urudi mtandaoni.",
                        "Kifurushi chako cha Wi-Fi kiliisha jana. Lipia upya ili urudi "
                        "mtandaoni."},
    .action = "Lipia upya",
    .as_of_today = "Kufikia leo saa {time}.",
    .as_of_yesterday = "Kufikia jana saa {time}.",
    .as_of_date = "Kufikia {date} saa {time}.",
    .months = {"Januari", "Februari", "Machi", "Aprili", "Mei", "Juni", "Julai", "Agosti",
               "Septemba", "Oktoba", "Novemba", "Desemba"},
};

// Fills the first occurrence only and returns the text unchanged if there is none. A sentence that
// needs the same value twice would keep its second placeholder.
std::string replaced(std::string_view text, std::string_view placeholder,
                     std::string_view value) {
  std::string result{text};
  const auto at = result.find(placeholder);
  if (at != std::string::npos) {
    result.replace(at, placeholder.size(), value);
  }
  return result;
}

std::string date_text(const Words& words, std::chrono::sys_days day) {
  const std::chrono::year_month_day date{day};
  // Months count from 1 and the array from 0, so December, 12, reads index 11. 18 December becomes
  // "18 Dec" in English and "18 Desemba" in Kiswahili.
  return std::to_string(static_cast<unsigned>(date.day())) + " " +
         std::string{words.months.at(static_cast<unsigned>(date.month()) - 1)};
}

std::string as_of_text(const Words& words, std::chrono::sys_seconds as_of,
                       std::chrono::sys_seconds now) {
  // Calendar days again: something known at 23:50 and shown at 09:00 the next morning is
  // "yesterday", though barely nine hours old.
  const auto days_ago = (nairobi_day(now) - nairobi_day(as_of)).count();
  const std::string time = nairobi_clock_text(as_of);
  if (days_ago == 0) {
    return replaced(words.as_of_today, "{time}", time);
  }
  if (days_ago == 1) {
    return replaced(words.as_of_yesterday, "{time}", time);
  }
  // Reached from two days on, and also for a negative count, when as_of falls on a later day than
  // now. The full date is right for both.
  return replaced(replaced(words.as_of_date, "{date}", date_text(words, nairobi_day(as_of))),
                  "{time}", time);
}

} // namespace

ReminderText reminder_text(ReminderMode mode, const ReminderRecord& record, ReminderKind kind,
                           std::chrono::sys_seconds now,
                           std::optional<std::chrono::sys_seconds> as_of) {
  // Anything but Kiswahili falls to English. The reference is to a constant of this file, so the
  // views taken from it below stay valid.
  const Words& words = record.language == ReminderLanguage::kiswahili ? kiswahili : english;
  // The position within each pair of the Words table.
  const auto index = mode == ReminderMode::home ? 0U : 1U;
  std::string_view sentence;
  switch (kind) {
  case ReminderKind::ends_tomorrow:
    sentence = words.ends_tomorrow.at(index);
    break;
  case ReminderKind::ends_today:
    // The kind tells only the date, so the clock decides the tense. With an end at 18:00 it is
    // "ends today" at 09:30 and "ended today" from 18:00:00 on, as an end equal to now counts as
    // passed.
    sentence = record.end > now ? words.ends_today.at(index) : words.ended_today.at(index);
    break;
  case ReminderKind::ended_yesterday:
    sentence = words.ended_yesterday.at(index);
    break;
  }
  // The time is the plan's end, while the one in the note below is the moment of as_of; both
  // sentences use "{time}", so they are filled separately before being joined.
  std::string body = replaced(sentence, "{time}", nairobi_clock_text(record.end));
  if (as_of) {
    body.push_back(' ');
    body.append(as_of_text(words, *as_of, now));
  }
  return ReminderText{.title = record.provider_name, .body = body, .action = std::string{words.action}};
}

} // namespace kivaro
