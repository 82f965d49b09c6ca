/*
 * Routes a message from the page to a command or to the system's opener and answers it through its
 * Reply. The sender is checked first, then whether there is a message, then its kind. Reading the
 * JSON only collects optional fields; the function for each kind checks the ones it needs. The
 * Reply is moved along the chosen path, so the caller must not use it afterwards.
 */
#include "kivaro/bridge_dispatch.h"

#include "kivaro/page_origin.h"
#include "page_message_fields.h"

#include <utility>

namespace kivaro {

namespace {

// What an address handed to the system resolves with: nothing the page could use.
constexpr std::string_view opened_result_json = "null";

void call_command(const BridgeHost& host, const PageMessage& message, Reply reply) {
  if (!message.command || !message.arguments) {
    reply.reject(std::string{unreadable_message});
    return;
  }
  host.commands.call(*message.command, *message.arguments, std::move(reply));
}

void open_address(const BridgeHost& host, const PageMessage& message, Reply reply) {
  if (!message.address) {
    reply.reject(std::string{unreadable_message});
    return;
  }
  // A value here is the failure text, passed on to the page as the rejection; no value means the
  // address was opened.
  if (auto failure = open_in_scope(*message.address, host.open_with_system)) {
    reply.reject(std::move(*failure));
    return;
  }
  reply.resolve(std::string{opened_result_json});
}

} // namespace

PageMessage page_message_fields(const nlohmann::json& object) {
  const auto text_field = [&object](const char* name) -> std::optional<std::string> {
    const auto found = object.find(name);
    // A field of another type counts as absent: "address": 7 gives no address, and the rest of the
    // message is still read.
    if (found == object.end() || !found->is_string()) {
      return std::nullopt;
    }
    return found->get<std::string>();
  };
  return PageMessage{
      .kind = text_field("kind"),
      .command = text_field("command"),
      .arguments = text_field("arguments"),
      .address = text_field("address"),
  };
}

std::optional<PageMessage> page_message_from_json(std::string_view json) {
  // The false turns exceptions off, so malformed text gives a discarded value. That is not an
  // object either, and the one check below covers both cases.
  const auto parsed = nlohmann::json::parse(json, nullptr, false);
  if (!parsed.is_object()) {
    return std::nullopt;
  }
  return page_message_fields(parsed);
}

void dispatch_page_message(const BridgeHost& host, std::string_view sender_address,
                           const std::optional<PageMessage>& message, Reply reply) {
  // Comes before any look at the message, so a foreign sender gets the same refusal whatever it
  // sent.
  if (!is_page_address(sender_address, host.page_origin)) {
    reply.reject(std::string{refused_call_message});
    return;
  }
  if (!message) {
    reply.reject(std::string{unreadable_message});
    return;
  }
  if (message->kind == "call") {
    call_command(host, *message, std::move(reply));
    return;
  }
  if (message->kind == "open") {
    open_address(host, *message, std::move(reply));
    return;
  }
  reply.reject(std::string{unreadable_message});
}

} // namespace kivaro
