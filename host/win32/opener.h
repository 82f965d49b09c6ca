// The URL opener on Windows: the system's handler for the address's scheme.
#pragma once

#include <optional>
#include <string>

namespace kivaro::win32 {

// Hands the address to the system's handler for its scheme, unchecked: nothing when
// handed over, otherwise why not. The bridge puts its own scope check in front.
std::optional<std::string> open_with_shell(const std::string& address);

// Opens an address the opener's scope admits (https, tel, mailto) with the system's
// handler for its scheme: nothing when handed over, otherwise why not.
std::optional<std::string> open_address(const std::string& address);

} // namespace kivaro::win32
