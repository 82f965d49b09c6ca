/*
 * Reads page messages that carry a number and a document, and writes the answers that carry both
 * back. A message lacking either in usable form is dropped whole; its remaining fields are left to
 * page_message_fields. Both kinds of answer start from reply_head, so they name their call in the
 * same way.
 */
#include "kivaro/numbered_messages.h"

#include "page_message_fields.h"

#include <nlohmann/json.hpp>

namespace kivaro {

namespace {

// The largest whole number a script's number holds exactly.
constexpr std::uint64_t largest_safe_integer = (std::uint64_t{1} << 53U) - 1;

std::optional<std::uint64_t> message_id(const nlohmann::json& object) {
  const auto found = object.find("id");
  // The parser stores negative numbers as signed and 1.5 as floating point, so this test refuses
  // both.
  if (found == object.end() || !found->is_number_unsigned()) {
    return std::nullopt;
  }
  const auto id = found->get<std::uint64_t>();
  if (id == 0 || id > largest_safe_integer) {
    return std::nullopt;
  }
  return id;
}

std::optional<std::string> message_document(const nlohmann::json& object) {
  const auto found = object.find("document");
  if (found == object.end() || !found->is_string() || found->get_ref<const std::string&>().empty()) {
    return std::nullopt;
  }
  return found->get<std::string>();
}

// A text that is not valid UTF-8 still makes valid JSON, with U+FFFD in place.
std::string json_text(std::string_view text) {
  return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Leaves the object open: the caller adds its last member and the closing brace.
std::string reply_head(const CallAddress& call) {
  return R"({"id":)" + std::to_string(call.id) + R"(,"document":)" + json_text(call.document);
}

} // namespace

std::optional<NumberedMessage> numbered_message_from_json(std::string_view json) {
  // With exceptions off, malformed text yields a discarded value, which is no object and so fails
  // the next test.
  const auto parsed = nlohmann::json::parse(json, nullptr, false);
  if (!parsed.is_object()) {
    return std::nullopt;
  }
  auto id = message_id(parsed);
  auto document = message_document(parsed);
  if (!id || !document) {
    return std::nullopt;
  }
  return NumberedMessage{.call = {.id = *id, .document = std::move(*document)},
                         .message = page_message_fields(parsed)};
}

// The result goes in as it stands, without quoting, so it must already be one valid JSON value.
std::string numbered_result_json(const CallAddress& call, std::string_view result_json) {
  return reply_head(call) + R"(,"result":)" + std::string{result_json} + "}";
}

std::string numbered_error_json(const CallAddress& call, std::string_view message) {
  return reply_head(call) + R"(,"error":)" + json_text(message) + "}";
}

} // namespace kivaro
