// The reminders' clock: the system's in the shipped program; the test program's may be
// set by KIVARO_TEST_NOW ("2026-12-18T09:00:00Z"), so that its tests are in the reminding
// hours whenever they run.
#pragma once

#include <chrono>

namespace kivaro::win32 {

std::chrono::sys_seconds reminders_now();

} // namespace kivaro::win32
