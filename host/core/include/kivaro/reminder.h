// A reminder that a customer's internet ends: what the program keeps of it between the
// page's hand-over and `kivaro --remind`, and the rule of when one is due.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivaro {

// The two kinds of customer, each with a session and a reminder of its own: home internet
// (the paid-to moment) and hotspot Wi-Fi (the end of the active bundles).
enum class ReminderMode { home, hotspot };
inline constexpr ReminderMode reminder_modes[] = {ReminderMode::home, ReminderMode::hotspot};

std::string_view mode_name(ReminderMode mode);
std::optional<ReminderMode> mode_named(std::string_view name);

// The day before the end, the day of the end, and the day after it ended, by Nairobi's
// calendar.
enum class ReminderKind { ends_tomorrow, ends_today, ended_yesterday };

std::string_view kind_name(ReminderKind kind);
std::optional<ReminderKind> kind_named(std::string_view name);

enum class ReminderLanguage { english, kiswahili };

// The demo provider's code: its data never comes from the service.
inline constexpr std::string_view demo_provider_code = "DEMO";

struct ReminderRecord {
  std::string provider_code;
  std::string provider_name;
  std::string plan;
  ReminderLanguage language = ReminderLanguage::english;
  std::chrono::sys_seconds end{};      // the paid-to moment, or the last active bundle's end
  std::chrono::sys_seconds known_at{}; // when the service last said so
  std::vector<ReminderKind> reminded{}; // for this end; a new end starts afresh

  bool operator==(const ReminderRecord&) const = default;
};

// Reminders go out between 09:00 and 20:00 in Nairobi, never at night.
inline constexpr int first_reminding_hour = 9;
inline constexpr int reminding_hours_end = 20;

// The reminder due now for the record's end, if any: at most one, never one already
// given for this end, and none outside the reminding hours.
std::optional<ReminderKind> due_reminder(const ReminderRecord& record,
                                         std::chrono::sys_seconds now);

} // namespace kivaro
