// The session vault on Linux: the desktop's Secret Service (libsecret), which keeps the
// token in the user's keyring. Without a Secret Service nothing is kept, and a reminder
// then goes by what was last known.
#pragma once

#include "kivaro/session_vault.h"

namespace kivaro::gtk {

class SecretVault final : public SessionVault {
public:
  // Keeping and forgetting do not wait for the keyring; reading does, and is for
  // `kivaro --remind`, which has no window to keep answering.
  void keep(ReminderMode mode, std::string_view provider_code, std::string_view token) override;
  std::optional<std::string> read(ReminderMode mode, std::string_view provider_code) override;
  void forget(ReminderMode mode) override;
};

} // namespace kivaro::gtk
