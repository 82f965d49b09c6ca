/*
 * Turns a page call's JSON into a relay request and settles its Reply from the outcome; arguments
 * that do not parse reject without reaching the relay.
 */
#include "kivaro/api_command.h"

#include "kivaro/relay_json.h"

#include <memory>
#include <utility>
#include <variant>

namespace kivaro {

CommandHandler api_command(relay::Relay& relay) {
  return [&relay](std::string_view arguments_json, Reply reply) {
    auto request = relay::request_from_json(arguments_json);
    if (auto* refused = std::get_if<relay::ArgumentError>(&request)) {
      reply.reject(refused->message);
      return;
    }
    // Reply can only be moved; sharing it keeps the callback copyable. Should the callback be
    // dropped uncalled, the last owner's end rejects the promise.
    relay.call(std::get<relay::Request>(std::move(request)),
               [reply = std::make_shared<Reply>(std::move(reply))](relay::Outcome outcome) {
                 if (auto* response = std::get_if<relay::Response>(&outcome)) {
                   reply->resolve(relay::result_json(*response));
                   return;
                 }
                 reply->reject(std::string{relay::error_text(std::get<relay::Error>(outcome))});
               });
  };
}

} // namespace kivaro
