/*
 * Decides whether a kept record calls for a reminder at a given moment, and maps modes and kinds
 * to their short names and back. The decision compares calendar days in Nairobi rather than
 * elapsed hours. It changes nothing: the same kind stays due on each call that day until the
 * caller adds it to the record's reminded list.
 */
#include "kivaro/reminder.h"

#include "kivaro/nairobi_time.h"

#include <algorithm>

namespace kivaro {

std::string_view mode_name(ReminderMode mode) {
  return mode == ReminderMode::home ? "home" : "hotspot";
}

std::optional<ReminderMode> mode_named(std::string_view name) {
  if (name == "home") {
    return ReminderMode::home;
  }
  if (name == "hotspot") {
    return ReminderMode::hotspot;
  }
  return std::nullopt;
}

std::string_view kind_name(ReminderKind kind) {
  switch (kind) {
  case ReminderKind::ends_tomorrow:
    return "tomorrow";
  case ReminderKind::ends_today:
    return "today";
  case ReminderKind::ended_yesterday:
    return "yesterday";
  }
  return "";
}

// Searches through kind_name, so both directions share one spelling. A new kind has to be added to
// this list too, or its name will not read back.
std::optional<ReminderKind> kind_named(std::string_view name) {
  for (const auto kind :
       {ReminderKind::ends_tomorrow, ReminderKind::ends_today, ReminderKind::ended_yesterday}) {
    if (kind_name(kind) == name) {
      return kind;
    }
  }
  return std::nullopt;
}

std::optional<ReminderKind> due_reminder(const ReminderRecord& record,
                                         std::chrono::sys_seconds now) {
  const int hour = nairobi_hour(now);
  if (hour < first_reminding_hour || hour >= reminding_hours_end) {
    return std::nullopt;
  }
  // A difference of calendar days, not of 24-hour spans: an end at 23:59:59 on the 19th, seen at
  // 19:59:59 on the 18th, gives 1 although 28 hours lie between.
  const auto days_to_end = (nairobi_day(record.end) - nairobi_day(now)).count();
  std::optional<ReminderKind> kind;
  if (days_to_end == 1) {
    kind = ReminderKind::ends_tomorrow;
  } else if (days_to_end == 0) {
    kind = ReminderKind::ends_today;
  } else if (days_to_end == -1) {
    kind = ReminderKind::ended_yesterday;
  }
  if (!kind || std::ranges::find(record.reminded, *kind) != record.reminded.end()) {
    return std::nullopt;
  }
  return kind;
}

} // namespace kivaro
