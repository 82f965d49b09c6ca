// The bridge's messages on a web view that does not answer a message itself: the page
// numbers each message and names the document that sent it, and the host posts the
// answer back as JSON under that number and that document (numbered_message_transport()
// in bridge_script.h is the page's side).
#pragma once

#include "kivaro/bridge_dispatch.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kivaro {

// Where an answer goes: the call's number within the document that made it. A document
// names itself with a random text of its own, because the numbers start again at 1 in
// every document: a reloaded page must never take an answer meant for the page before.
struct CallAddress {
  std::uint64_t id = 0;
  std::string document;
};

struct NumberedMessage {
  CallAddress call;
  PageMessage message;
};

// Nothing when the JSON text carries no id, a whole number from 1 to 2^53 - 1, or no
// document, a text that is not empty: such a message did not come from the bridge
// object, and no answer could find its sender.
std::optional<NumberedMessage> numbered_message_from_json(std::string_view json);

// {"id":…,"document":"…","result":…}; `result_json` is the command's result, itself JSON.
std::string numbered_result_json(const CallAddress& call, std::string_view result_json);

// {"id":…,"document":"…","error":"…"}; the page's promise rejects with an Error of that
// message.
std::string numbered_error_json(const CallAddress& call, std::string_view message);

} // namespace kivaro
