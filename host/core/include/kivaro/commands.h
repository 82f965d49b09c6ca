// The commands the page may call by name through the bridge: `api`, `update` where the
// program updates itself, and `reminder` where it reminds the customer with the window
// closed.
#pragma once

#include "kivaro/reply.h"

#include <functional>
#include <string_view>

namespace kivaro {

inline constexpr std::string_view api_command_name = "api";
inline constexpr std::string_view update_command_name = "update";
inline constexpr std::string_view reminder_command_name = "reminder";
inline constexpr std::string_view unknown_command_message = "unknown command";

// Receives the call's arguments as JSON text and settles the reply, now or later.
using CommandHandler = std::function<void(std::string_view arguments_json, Reply reply)>;

class Commands {
public:
  explicit Commands(CommandHandler api, CommandHandler update = {},
                    CommandHandler reminder = {});

  // The name must equal a command's name exactly; any other name, and `update` or
  // `reminder` where the program has no such command, is declined and the call rejects without
  // anything running.
  void call(std::string_view name, std::string_view arguments_json, Reply reply) const;

private:
  CommandHandler api_;
  CommandHandler update_;
  CommandHandler reminder_;
};

} // namespace kivaro
