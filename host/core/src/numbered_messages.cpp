#include "kivaro/numbered_messages.h"

#include "page_message_fields.h"

#include <nlohmann/json.hpp>

namespace kivaro {

namespace {

// The largest whole number a script's number holds exactly.
constexpr std::uint64_t largest_safe_integer = (std::uint64_t{1} << 53U) - 1;

std::optional<std::uint64_t> message_id(const nlohmann::json& object) {
  const auto found = object.find("id");
  if (found == object.end() || !found->is_number_unsigned()) {
    return std::nullopt;
  }
  const auto id = found->get<std::uint64_t>();
  if (id == 0 || id > largest_safe_integer) {
    return std::nullopt;
  }
  return id;
}

} // namespace

std::optional<NumberedMessage> numbered_message_from_json(std::string_view json) {
  const auto parsed = nlohmann::json::parse(json, nullptr, false);
  if (!parsed.is_object()) {
    return std::nullopt;
  }
  const auto id = message_id(parsed);
  if (!id) {
    return std::nullopt;
  }
  return NumberedMessage{.id = *id, .message = page_message_fields(parsed)};
}

std::string numbered_result_json(std::uint64_t id, std::string_view result_json) {
  return R"({"id":)" + std::to_string(id) + R"(,"result":)" + std::string{result_json} + "}";
}

std::string numbered_error_json(std::uint64_t id, std::string_view message) {
  const nlohmann::json answer{{"id", id}, {"error", message}};
  // A message that is not valid UTF-8 still makes valid JSON, with U+FFFD in place.
  return answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace kivaro
