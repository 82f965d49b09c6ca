// The command `update`: what the page learns of a downloaded program update, and its
// request to install it. The page asks with `{}` and receives `{"version", "notes"}` or
// null; it asks `{"restart": true}` to have the program close its window and run the
// installer, which resolves with true, or rejects with "no update" when none is ready.
#pragma once

#include "kivaro/commands.h"

#include <functional>
#include <optional>
#include <string>

namespace kivaro {

inline constexpr std::string_view no_update_message = "no update";
inline constexpr std::string_view bad_update_arguments_message = "bad arguments";

struct UpdateOffer {
  std::string version;
  std::string notes;
};

// What the window shell provides; both are called on the thread the page's calls arrive
// on, and must outlive the command.
struct ProgramUpdates {
  std::function<std::optional<UpdateOffer>()> ready;
  // Closes the window and runs the installer once it is gone; false when no checked
  // update is there to install.
  std::function<bool()> restart_to_update;
};

CommandHandler update_command(ProgramUpdates updates);

} // namespace kivaro
