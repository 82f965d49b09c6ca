// The session vault on Windows: each mode's token sealed by the system's data protection
// for the current user (CryptProtectData) in a file of its own in the data folder. Only
// this user, signed in on this computer, can open it again; a file copied from another
// user or changed in any byte opens to nothing.
#pragma once

#include "kivaro/session_vault.h"

#include <filesystem>

namespace kivaro::win32 {

class ProtectedVault final : public SessionVault {
public:
  explicit ProtectedVault(std::filesystem::path folder) : folder_(std::move(folder)) {}

  void keep(ReminderMode mode, std::string_view provider_code, std::string_view token) override;
  std::optional<std::string> read(ReminderMode mode, std::string_view provider_code) override;
  void forget(ReminderMode mode) override;

  // The mode's sealed file.
  std::filesystem::path file(ReminderMode mode) const;

private:
  std::filesystem::path folder_;
};

} // namespace kivaro::win32
