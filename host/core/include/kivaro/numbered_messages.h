// The bridge's messages on a web view that does not answer a message itself: the page
// numbers each message, and the host posts the answer back as JSON under that number
// (numbered_message_transport() in bridge_script.h is the page's side).
#pragma once

#include "kivaro/bridge_dispatch.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kivaro {

struct NumberedMessage {
  std::uint64_t id = 0;
  PageMessage message;
};

// Nothing when the JSON text carries no id, a whole number from 1 to 2^53 - 1: such a
// message did not come from the bridge object, and no answer could find its sender.
std::optional<NumberedMessage> numbered_message_from_json(std::string_view json);

// {"id":…,"result":…}; `result_json` is the command's result, itself JSON.
std::string numbered_result_json(std::uint64_t id, std::string_view result_json);

// {"id":…,"error":"…"}; the page's promise rejects with an Error of that message.
std::string numbered_error_json(std::uint64_t id, std::string_view message);

} // namespace kivaro
