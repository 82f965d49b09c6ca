// kivaro: the app's one window on the GTK window shell; `kivaro --open SCREEN` opens a
// screen in it, and `kivaro --remind` sends the reminders that are due.
#include "shell.h"

#include "kivaro/config.h"

#include <chrono>
#include <string>

int main(int argc, char** argv) {
  return kivaro::gtk::run_shell(
      {
          .allow_automation = false,
          .application_id = std::string{kivaro::config::bundle_identifier},
          .now = [] { return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()); },
      },
      argc, argv);
}
