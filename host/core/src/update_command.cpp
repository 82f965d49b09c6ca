/*
 * Turns the JSON arguments of a command into a question about a ready update or a request to
 * restart into it, then settles the reply. Bad arguments and a restart that did not happen are
 * rejections; having no update to offer is a normal result, null.
 */
#include "kivaro/update_command.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <utility>

namespace kivaro {

namespace {

using Json = nlohmann::json;

// `{}` asks what is ready; `{"restart": true}` asks to install it. Nothing else is read.
std::optional<bool> restart_asked(std::string_view arguments_json) {
  // With exceptions off, malformed text yields a discarded value, which is not an object and so
  // fails the next check.
  const Json arguments = Json::parse(arguments_json, nullptr, false);
  if (!arguments.is_object()) {
    return std::nullopt;
  }
  const auto restart = arguments.find("restart");
  if (restart == arguments.end()) {
    return arguments.empty() ? std::optional{false} : std::nullopt;
  }
  // An explicit false is refused too; asking what is ready is spelled {}.
  if (arguments.size() != 1 || !restart->is_boolean() || !restart->get<bool>()) {
    return std::nullopt;
  }
  return true;
}

} // namespace

CommandHandler update_command(ProgramUpdates updates) {
  // Copies of the handler share one ProgramUpdates.
  return [updates = std::make_shared<ProgramUpdates>(std::move(updates))](
             std::string_view arguments_json, Reply reply) {
    const auto restart = restart_asked(arguments_json);
    if (!restart) {
      reply.reject(std::string{bad_update_arguments_message});
      return;
    }
    if (*restart) {
      if (!updates->restart_to_update()) {
        reply.reject(std::string{no_update_message});
        return;
      }
      reply.resolve("true");
      return;
    }
    const auto offer = updates->ready();
    if (!offer) {
      reply.resolve("null");
      return;
    }
    reply.resolve(Json{{"version", offer->version}, {"notes", offer->notes}}.dump());
  };
}

} // namespace kivaro
