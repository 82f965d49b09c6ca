// kivaro-timeline: the shipped program for the start-up benchmark, which also writes on
// its standard error stream the moment it reaches each step of its start (see
// startup_timeline.h). Not installed.
#include "shell.h"
#include "startup_timeline.h"

#include "kivaro/config.h"

#include <chrono>
#include <string>

int main(int argc, char** argv) {
  kivaro::gtk::start_startup_timeline();
  return kivaro::gtk::run_shell(
      {
          .allow_automation = false,
          .application_id = std::string{kivaro::config::bundle_identifier},
          .now =
              [] {
                return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
              },
      },
      argc, argv);
}
