// The command `reminder`: what a reminder needs, handed over by the page whenever fresh
// answers come, and withdrawn on sign-out and provider change.
//
// Arguments (JSON), one mode at a time:
//   {"mode": "home", "provider": {"code", "name"}, "language": "en" | "sw", "token",
//    "record": the subscriber record}
//   {"mode": "hotspot", "provider": {...}, "language", "token", "bundles": the bundles}
//   {"mode": "home"} or {"mode": "hotspot"}: withdraws the mode's reminder and token.
// The record and the bundles are the service's answers as the page received them; only
// the end and the plan are kept. The demo provider's token is not kept: its reminder is
// made from what the page handed over. Resolves with true; rejects with "bad arguments".
#pragma once

#include "kivaro/commands.h"
#include "kivaro/reminder_file.h"
#include "kivaro/session_vault.h"

#include <chrono>
#include <functional>
#include <string_view>

namespace kivaro {

inline constexpr std::string_view bad_reminder_arguments_message = "bad arguments";

using Clock = std::function<std::chrono::sys_seconds()>;

// The vault must outlive the command; both are used on the thread the page's calls
// arrive on.
CommandHandler reminder_command(ReminderFile file, SessionVault& vault, Clock now);

} // namespace kivaro
