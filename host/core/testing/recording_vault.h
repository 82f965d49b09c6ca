// A session vault in memory for the reminders' tests: what it keeps, by mode, and
// whether its store answers.
#pragma once

#include "kivaro/session_vault.h"

#include <map>
#include <string>
#include <utility>

namespace kivaro::testing {

class RecordingVault final : public SessionVault {
public:
  struct Kept {
    std::string provider_code;
    std::string token;
    bool operator==(const Kept&) const = default;
  };

  void keep(ReminderMode mode, std::string_view provider_code, std::string_view token) override {
    kept[mode] = Kept{std::string{provider_code}, std::string{token}};
  }
  std::optional<std::string> read(ReminderMode mode, std::string_view provider_code) override {
    const auto found = kept.find(mode);
    if (!answers || found == kept.end() || found->second.provider_code != provider_code) {
      return std::nullopt;
    }
    return found->second.token;
  }
  void forget(ReminderMode mode) override { kept.erase(mode); }

  std::map<ReminderMode, Kept> kept;
  bool answers = true; // false: no secret service answers
};

} // namespace kivaro::testing
