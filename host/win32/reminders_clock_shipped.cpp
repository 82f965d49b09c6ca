/*
 * Gives the system clock's time, rounded down to whole seconds.
 */
#include "reminders_clock.h"

namespace kivaro::win32 {

std::chrono::sys_seconds reminders_now() {
  return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
}

} // namespace kivaro::win32
