/*
 * Picks the few values a reminder needs out of JSON whose shape is not guaranteed. A missing or
 * wrongly typed field reads as empty or absent instead of throwing, so one odd bundle does not
 * spoil the rest of its list. answer_data takes the envelope off a raw answer first;
 * subscriber_end and bundles_end then read the parsed value.
 */
#include "reminder_answers.h"

#include "kivaro/nairobi_time.h"

#include <array>

namespace kivaro {

namespace {

using Json = nlohmann::json;

std::string text_field(const Json& record, const char* name) {
  const auto field = record.find(name);
  return field != record.end() && field->is_string() ? field->get<std::string>() : std::string{};
}

std::optional<std::chrono::sys_seconds> time_field(const Json& record, const char* name) {
  const auto field = record.find(name);
  if (field == record.end() || !field->is_string()) {
    return std::nullopt;
  }
  return parse_service_time(field->get<std::string>());
}

bool waits(const std::string& state) {
  constexpr std::array<std::string_view, 3> waiting = {"UP_NEXT", "NOT_STARTED", "PAUSED"};
  return std::ranges::find(waiting, state) != waiting.end();
}

} // namespace

std::optional<PlanEnd> subscriber_end(const Json& record) {
  if (!record.is_object()) {
    return std::nullopt;
  }
  const auto end = time_field(record, "subscriptionEnd");
  if (!end) {
    return std::nullopt;
  }
  return PlanEnd{.plan = text_field(record, "planName"), .end = *end};
}

BundlesEnd bundles_end(const Json& bundles) {
  if (!bundles.is_array()) {
    return NoBundle{};
  }
  std::optional<PlanEnd> latest;
  for (const Json& bundle : bundles) {
    if (!bundle.is_object()) {
      continue;
    }
    const std::string state = text_field(bundle, "state");
    // One waiting bundle settles the answer wherever it stands in the list, discarding an active
    // end already found.
    if (waits(state)) {
      return BundleWaiting{};
    }
    const auto end = time_field(bundle, "expiresAt");
    if (state != "ACTIVE" || !end) {
      continue;
    }
    // Strictly later, so of two bundles with the same end the first keeps its plan name.
    if (!latest || *end > latest->end) {
      latest = PlanEnd{.plan = text_field(bundle, "planName"), .end = *end};
    }
  }
  if (!latest) {
    return NoBundle{};
  }
  return *latest;
}

std::optional<Json> answer_data(std::string_view body) {
  Json answer = Json::parse(body, nullptr, false);
  if (answer.is_discarded()) {
    return std::nullopt;
  }
  if (!answer.is_object() || !answer.contains("success")) {
    return answer;
  }
  const auto success = answer.find("success");
  // A success that is not a boolean, such as 1 or "true", counts as a failure.
  if (!success->is_boolean() || !success->get<bool>()) {
    return std::nullopt;
  }
  // Success without data yields a JSON null inside the optional, which callers can tell from the
  // empty optional of a failed answer.
  const auto data = answer.find("data");
  return data == answer.end() ? Json{} : *data;
}

} // namespace kivaro
