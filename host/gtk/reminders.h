// `kivaro --remind`: the reminders due now as desktop notifications, without a window.
// Each notification's action opens the screen to renew on, in the running program or in
// one the desktop starts for it (the program is D-Bus activatable).
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace kivaro::gtk {

struct ReminderOptions {
  std::string application_id;
  std::function<std::chrono::sys_seconds()> now;
};

// Returns the exit status: 0, also when nothing was due.
int run_reminders(const ReminderOptions& options);

} // namespace kivaro::gtk
