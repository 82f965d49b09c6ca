#include "kivaro/relay_json.h"

#include <nlohmann/json.hpp>

namespace kivaro::relay {

namespace {

using nlohmann::json;

ArgumentError refusal(std::string_view argument, std::string_view expectation) {
  return {R"(invalid argument ")" + std::string(argument) + R"(" of the command "api": )" +
          std::string(expectation)};
}

std::variant<std::vector<std::pair<std::string, std::string>>, ArgumentError>
headers_from(const json& arguments) {
  const auto found = arguments.find("headers");
  if (found == arguments.end() || !found->is_object()) {
    return refusal("headers", "expected an object of texts");
  }
  std::vector<std::pair<std::string, std::string>> headers;
  headers.reserve(found->size());
  for (const auto& [name, value] : found->items()) {
    if (!value.is_string()) {
      return refusal("headers", "expected an object of texts");
    }
    headers.emplace_back(name, value.get<std::string>());
  }
  return headers;
}

} // namespace

std::variant<Request, ArgumentError> request_from_json(std::string_view arguments) {
  const json parsed = json::parse(arguments, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) {
    return ArgumentError{R"(invalid arguments of the command "api": expected a JSON object)"};
  }
  Request request;
  const auto method = parsed.find("method");
  if (method == parsed.end() || !method->is_string()) {
    return refusal("method", "expected a text");
  }
  request.method = method->get<std::string>();
  const auto path = parsed.find("path");
  if (path == parsed.end() || !path->is_string()) {
    return refusal("path", "expected a text");
  }
  request.path = path->get<std::string>();
  auto headers = headers_from(parsed);
  if (auto* error = std::get_if<ArgumentError>(&headers)) {
    return std::move(*error);
  }
  request.headers = std::move(std::get<0>(headers));
  const auto body = parsed.find("body");
  if (body != parsed.end() && !body->is_null()) {
    if (!body->is_string()) {
      return refusal("body", "expected a text or null");
    }
    request.body = body->get<std::string>();
  }
  return request;
}

std::string result_json(const Response& response) {
  nlohmann::ordered_json result;
  result["status"] = response.status;
  result["body"] = response.body;
  return result.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string error_json(Error error) {
  return json(error_text(error)).dump();
}

} // namespace kivaro::relay
