// A start-up failure the program cannot survive.
#pragma once

#include <string_view>

namespace kivaro {

// Writes the message to the standard error stream and ends the process at once,
// with no clean-up.
[[noreturn]] void fatal_stop(std::string_view message);

} // namespace kivaro
