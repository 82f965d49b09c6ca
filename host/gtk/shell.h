// The program's start-up and main loop on the GTK window shell, or, with `--remind`, its
// reminders without a window.
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace kivaro::gtk {

struct ShellOptions {
  // Only the test build lets a WebDriver session drive the window.
  bool allow_automation = false;
  // The id the desktop and the session bus know the program by: one program per id runs
  // at a time. The shipped program's is the bundle identifier.
  std::string application_id;
  // What time it is for the reminders.
  std::function<std::chrono::sys_seconds()> now;
};

// Returns the process's exit status once the window has been closed, or once the
// reminders are out. The arguments: none, `--open SCREEN`, or `--remind`.
int run_shell(const ShellOptions& options, int argc, char** argv);

} // namespace kivaro::gtk
