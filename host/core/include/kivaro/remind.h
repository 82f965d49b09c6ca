// `kivaro --remind`, without a window: each kept reminder that is due now, asked afresh
// of the service first (through the relay, with the kept session, as the page asks for
// its overviews), so that a renewal made elsewhere never gets a false "ends tomorrow".
// A service that does not answer leaves the reminder to what was known, said as of
// when; a refused token means the session is gone, and nothing is reminded. The demo
// provider's reminder is made from what the page handed over.
#pragma once

#include "kivaro/reminder.h"
#include "kivaro/reminder_file.h"
#include "kivaro/reminder_texts.h"
#include "kivaro/relay.h"
#include "kivaro/session_vault.h"

#include <chrono>
#include <functional>
#include <string_view>
#include <vector>

namespace kivaro {

struct ReminderNotice {
  ReminderMode mode;
  ReminderText text;
  std::string_view screen; // the screen its action opens (see open_screen.h)
};

// Sends one request to the service and waits for its outcome.
using AskService = std::function<relay::Outcome(relay::Request request)>;

// Through the relay, whose answers come on its own thread: `--remind` has nothing else
// to do meanwhile. The relay must outlive the function.
AskService ask_through(relay::Relay& relay);

// Notes in the file what it returns as reminded, and what the service said afresh.
std::vector<ReminderNotice> due_reminders(const ReminderFile& file, SessionVault& vault,
                                          const AskService& ask, std::chrono::sys_seconds now);

} // namespace kivaro
