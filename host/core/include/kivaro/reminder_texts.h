// What a reminder says, in the language the customer last chose in the page: the
// provider's name as its title, one or two short sentences, and its one action.
#pragma once

#include "kivaro/reminder.h"

#include <chrono>
#include <optional>
#include <string>

namespace kivaro {

struct ReminderText {
  std::string title;
  std::string body;
  std::string action; // "Renew"
};

// `as_of`: when the service last said so, for a reminder made while it could not be
// asked; the text then says as of when.
ReminderText reminder_text(ReminderMode mode, const ReminderRecord& record, ReminderKind kind,
                           std::chrono::sys_seconds now,
                           std::optional<std::chrono::sys_seconds> as_of);

} // namespace kivaro
