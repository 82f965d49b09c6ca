// What a start of kivaro.exe is asked to do, from its command line: open the window
// (`--open SCREEN` names the screen it shows), or send the reminders that are due
// (`--remind`, without a window). Anything else on the line is ignored.
#pragma once

#include <optional>
#include <span>
#include <string>

namespace kivaro::win32 {

struct StartRequest {
  bool remind = false;
  std::optional<std::string> screen; // nothing: the start page as the page decides
  bool operator==(const StartRequest&) const = default;
};

// The arguments after the program's own name.
StartRequest start_request(std::span<const std::wstring> arguments);

// This process's own command line.
StartRequest this_start_request();

} // namespace kivaro::win32
