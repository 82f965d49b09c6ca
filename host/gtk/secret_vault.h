// The session vault on Linux: the desktop's Secret Service (libsecret), which keeps the
// token in the user's keyring. Without a Secret Service nothing is kept, and a reminder
// then goes by what was last known.
#pragma once

#include "kivaro/session_vault.h"

namespace kivaro::gtk {

class SecretVault final : public SessionVault {
public:
  // The window's vault keeps and forgets without waiting for the keyring, which may be
  // slow to answer; `kivaro --remind`, which has no window to keep answering and ends
  // once its reminders are out, waits for each. Reading always waits.
  enum class Calls { in_background, waited_for };
  explicit SecretVault(Calls calls) : calls_(calls) {}

  void keep(ReminderMode mode, std::string_view provider_code, std::string_view token) override;
  std::optional<std::string> read(ReminderMode mode, std::string_view provider_code) override;
  void forget(ReminderMode mode) override;

private:
  Calls calls_;
};

} // namespace kivaro::gtk
