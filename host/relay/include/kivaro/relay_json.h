// The JSON form of the `api` command, for bridges that carry JSON.
#pragma once

#include "kivaro/relay.h"

#include <string>
#include <string_view>
#include <variant>

namespace kivaro::relay {

// The bridge's own refusal of arguments that are missing or of the wrong type.
struct ArgumentError {
  std::string message;
};

// Reads {"method","path","headers","body"}.
std::variant<Request, ArgumentError> request_from_json(std::string_view arguments);

// {"status":…,"body":…}, in that key order.
std::string result_json(const Response& response);

// The error text as a JSON string, such as "\"bad path\"".
std::string error_json(Error error);

}  // namespace kivaro::relay
