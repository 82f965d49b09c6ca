// The host's side of the bridge: one message from the bridge object, dispatched by its
// kind to the command table or the URL opener, and always answered.
#pragma once

#include "kivaro/commands.h"
#include "kivaro/opener.h"
#include "kivaro/reply.h"

#include <optional>
#include <string>
#include <string_view>

namespace kivaro {

// The bridge refuses every message while the view does not show the page origin.
inline constexpr std::string_view refused_call_message = "refused";
// A message the bridge object would never send.
inline constexpr std::string_view unreadable_message = "unreadable message";

// The text fields of one message, as the bridge script writes them: kind "call" with
// `command` and `arguments` (JSON text), or kind "open" with `address`. A field that is
// missing or not a text stays empty.
struct PageMessage {
  std::optional<std::string> kind = {};
  std::optional<std::string> command = {};
  std::optional<std::string> arguments = {};
  std::optional<std::string> address = {};
};

// The message a bridge transport carries as JSON text; nothing when the text is not a
// JSON object.
std::optional<PageMessage> page_message_from_json(std::string_view json);

// What the bridge reaches on the host. All of it must outlive every call it starts.
struct BridgeHost {
  std::string_view page_origin;
  const Commands& commands;
  SystemOpener open_with_system;
};

// `sender_address` is the address of the document that sent the message, or, where the
// web view does not say, the address the view shows; `message` is nothing when the
// message is not an object. Settles `reply` now, or later for a command still running.
void dispatch_page_message(const BridgeHost& host, std::string_view sender_address,
                           const std::optional<PageMessage>& message, Reply reply);

} // namespace kivaro
