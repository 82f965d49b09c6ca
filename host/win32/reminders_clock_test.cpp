/*
 * Gives the moment in KIVARO_TEST_NOW, or the system clock's whole seconds when that is unset or
 * does not parse.
 */
#include "reminders_clock.h"

#include "kivaro/utc_time.h"

#include <cstdlib>

namespace kivaro::win32 {

std::chrono::sys_seconds reminders_now() {
  const char* set = std::getenv("KIVARO_TEST_NOW");
  if (set != nullptr) {
    if (const auto moment = parse_utc_time(set)) {
      return *moment;
    }
  }
  return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
}

} // namespace kivaro::win32
