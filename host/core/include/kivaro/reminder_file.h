// The reminders the program keeps between the page's hand-over and `kivaro --remind`:
// one file in the data folder, readable and writable by the user alone, holding for each
// mode the provider, the plan, the end, when the service said so and what was reminded
// of it. The session's token is never in it (see session_vault.h).
#pragma once

#include "kivaro/reminder.h"

#include <filesystem>
#include <optional>
#include <string_view>

namespace kivaro {

inline constexpr std::string_view reminder_file_name = "reminders";

struct KeptReminders {
  std::optional<ReminderRecord> home;
  std::optional<ReminderRecord> hotspot;

  std::optional<ReminderRecord>& of(ReminderMode mode) {
    return mode == ReminderMode::home ? home : hotspot;
  }
  [[nodiscard]] const std::optional<ReminderRecord>& of(ReminderMode mode) const {
    return mode == ReminderMode::home ? home : hotspot;
  }
  bool operator==(const KeptReminders&) const = default;
};

class ReminderFile {
public:
  explicit ReminderFile(std::filesystem::path file) : file_(std::move(file)) {}

  // Nothing is kept when the file is missing or unreadable; a record that cannot be read
  // is left out.
  [[nodiscard]] KeptReminders read() const;

  // Replaces the file whole, with the user's permissions alone; with nothing kept the
  // file goes. False when it cannot be written.
  bool write(const KeptReminders& reminders) const;

private:
  std::filesystem::path file_;
};

} // namespace kivaro
