// Where the program keeps a session's token for `kivaro --remind`, which asks the service
// afresh with it: a store of the system's that keeps secrets for the user (the Secret
// Service on Linux, the data protection of Windows), never a plain file.
#pragma once

#include "kivaro/reminder.h"

#include <optional>
#include <string>
#include <string_view>

namespace kivaro {

class SessionVault {
public:
  virtual ~SessionVault() = default;

  // Replaces the token kept for the mode, if any. It may finish after returning.
  virtual void keep(ReminderMode mode, std::string_view provider_code, std::string_view token) = 0;

  // The token kept for the mode's session with the provider; nothing when none is kept
  // or the store does not answer.
  virtual std::optional<std::string> read(ReminderMode mode, std::string_view provider_code) = 0;

  // It may finish after returning.
  virtual void forget(ReminderMode mode) = 0;
};

} // namespace kivaro
