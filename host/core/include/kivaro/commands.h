// The commands the page may call by name through the bridge. There is one, `api`.
#pragma once

#include "kivaro/reply.h"

#include <functional>
#include <string_view>

namespace kivaro {

inline constexpr std::string_view api_command_name = "api";
inline constexpr std::string_view unknown_command_message = "unknown command";

// Receives the call's arguments as JSON text and settles the reply, now or later.
using CommandHandler = std::function<void(std::string_view arguments_json, Reply reply)>;

class Commands {
public:
  explicit Commands(CommandHandler api);

  // The name must equal "api" exactly; any other name is declined and the call
  // rejects without anything running.
  void call(std::string_view name, std::string_view arguments_json, Reply reply) const;

private:
  CommandHandler api_;
};

} // namespace kivaro
