// kivaro.exe: the app's one window on Windows, a GUI program without a console;
// `kivaro.exe --open SCREEN` opens a screen in it, and `kivaro.exe --remind` shows the
// reminders that are due.
#include "shell.h"

#include "kivaro/fatal.h"

#include <windows.h>

#include <exception>
#include <string>

namespace {

// An exception nobody caught ends the program as any fatal stop does, with its
// description, rather than through the C runtime's abort and its message box.
[[noreturn]] void stop_on_uncaught_exception() {
  std::string description = "unknown exception";
  if (const std::exception_ptr uncaught = std::current_exception()) {
    try {
      std::rethrow_exception(uncaught);
    } catch (const std::exception& exception) {
      description = exception.what();
    } catch (...) {
    }
  }
  kivaro::fatal_stop("error while running Kivaro: " + description);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE /*previous*/, PWSTR /*command_line*/,
                    int /*show*/) {
  // A crash ends the program without the system's error-reporting dialog.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  std::set_terminate(&stop_on_uncaught_exception);
  return kivaro::win32::run_shell(instance);
}
