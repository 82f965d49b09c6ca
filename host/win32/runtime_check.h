// The web view runtime is installed for the machine or for the user, not shipped
// with the program; without it the program can only say so and stop.
#pragma once

#include <optional>
#include <string>

namespace kivaro::win32 {

// Nothing when a runtime is available to this user; otherwise why not.
std::optional<std::string> missing_runtime();

// The dialog that tells the user where to get the runtime; returns when dismissed.
void show_missing_runtime_dialog();

} // namespace kivaro::win32
