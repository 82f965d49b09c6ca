// The program's start-up and main loop on the GTK window shell.
#pragma once

namespace kivaro::gtk {

struct ShellOptions {
  // Only the test build lets a WebDriver session drive the window.
  bool allow_automation = false;
};

// Returns the process's exit status once the window has been closed.
int run_shell(ShellOptions options);

} // namespace kivaro::gtk
