// The program's start-up and event loop on Windows.
#pragma once

#include <windows.h>

namespace kivaro::win32 {

// Returns the process's exit status once the window has been closed.
int run_shell(HINSTANCE instance);

} // namespace kivaro::win32
