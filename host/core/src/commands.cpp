/*
 * Hands a call to the handler for its exact name, together with the Reply, and rejects names that
 * have none.
 */
#include "kivaro/commands.h"

#include <string>
#include <utility>

namespace kivaro {

Commands::Commands(CommandHandler api, CommandHandler update, CommandHandler reminder)
    : api_(std::move(api)), update_(std::move(update)), reminder_(std::move(reminder)) {}

void Commands::call(std::string_view name, std::string_view arguments_json, Reply reply) const {
  if (name == api_command_name) {
    api_(arguments_json, std::move(reply));
    return;
  }
  // An empty handler means the program lacks this command, and the call falls through to the same
  // rejection as an unknown name.
  if (name == update_command_name && update_) {
    update_(arguments_json, std::move(reply));
    return;
  }
  if (name == reminder_command_name && reminder_) {
    reminder_(arguments_json, std::move(reply));
    return;
  }
  reply.reject(std::string{unknown_command_message});
}

} // namespace kivaro
