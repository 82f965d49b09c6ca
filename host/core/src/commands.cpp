#include "kivaro/commands.h"

#include <string>
#include <utility>

namespace kivaro {

Commands::Commands(CommandHandler api) : api_(std::move(api)) {}

void Commands::call(std::string_view name, std::string_view arguments_json, Reply reply) const {
  if (name != api_command_name) {
    reply.reject(std::string{unknown_command_message});
    return;
  }
  api_(arguments_json, std::move(reply));
}

} // namespace kivaro
