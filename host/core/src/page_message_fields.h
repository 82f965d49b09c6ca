// Reading a bridge message's text fields from its JSON object, for every transport that
// carries messages as JSON text.
#pragma once

#include "kivaro/bridge_dispatch.h"

#include <nlohmann/json.hpp>

namespace kivaro {

// A field that is missing or not a text stays empty.
PageMessage page_message_fields(const nlohmann::json& object);

} // namespace kivaro
