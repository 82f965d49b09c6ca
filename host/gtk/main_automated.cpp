// kivaro-test: the same program for the end-to-end tests. A WebDriver session may
// drive its window, and its relay reaches the tests' loopback service.
//
// Tests start many programs in one desktop session, so each takes an application id of
// its own unless KIVARO_TEST_APPLICATION_ID names one, which the programs of a test that
// shows one program at a time share; KIVARO_TEST_NOW ("2026-12-18T09:00:00Z") sets the
// reminders' clock.
#include "shell.h"

#include "kivaro/config.h"
#include "kivaro/utc_time.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string application_id() {
  const char* named = std::getenv("KIVARO_TEST_APPLICATION_ID");
  if (named != nullptr && *named != '\0') {
    return named;
  }
  return std::string{kivaro::config::bundle_identifier} + ".test_" + std::to_string(getpid());
}

std::chrono::sys_seconds now() {
  const char* set = std::getenv("KIVARO_TEST_NOW");
  if (set != nullptr) {
    if (const auto moment = kivaro::parse_utc_time(set)) {
      return *moment;
    }
  }
  return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
}

} // namespace

int main(int argc, char** argv) {
  // The WebDriver adds "--automation" for browsers that need telling; this one always
  // allows it.
  std::vector<char*> arguments;
  for (int index = 0; index < argc; ++index) {
    if (std::string_view{argv[index]} != "--automation") {
      arguments.push_back(argv[index]);
    }
  }
  arguments.push_back(nullptr);
  return kivaro::gtk::run_shell(
      {.allow_automation = true, .application_id = application_id(), .now = now},
      static_cast<int>(arguments.size() - 1), arguments.data());
}
