// A failure the program cannot survive, in the core, the relay and every backend.
#pragma once

#include <string_view>

namespace kivaro {

// Writes the message to the standard error stream and ends the process at once through
// the system's fail-fast service: no clean-up, no handlers, no dialog.
[[noreturn]] void fatal_stop(std::string_view message);

} // namespace kivaro
