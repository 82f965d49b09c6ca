// `kivaro.exe --remind`, which the scheduled task runs: the reminders due now, each as a
// balloon of the notification area (Windows 10 and 11 show it as a toast), without the
// window or the web view. A click on a balloon opens its screen in the running program,
// or starts the program there. The process stays while its balloons are up, and no
// longer than a bound.
#pragma once

#include "kivaro/remind.h"

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <vector>

namespace kivaro::win32 {

// Returns the exit status: 0, also when nothing was due.
int run_reminders(HINSTANCE instance, const std::filesystem::path& data_folder,
                  std::chrono::sys_seconds now);

// Shows the notices and waits until each balloon was clicked or has gone, or the bound.
void show_balloons(HINSTANCE instance, const std::vector<ReminderNotice>& notices);

} // namespace kivaro::win32
