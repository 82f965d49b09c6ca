// What a reminder reads of the service's answers, whether the page hands them over or
// `kivaro --remind` asks for them itself: the subscriber record's paid-to moment, and of
// the hotspot bundles the end of the active ones.
#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <optional>
#include <string>
#include <variant>

namespace kivaro {

struct PlanEnd {
  std::string plan;
  std::chrono::sys_seconds end{};
};

// The subscriber record's `subscriptionEnd` with its `planName`; nothing without a
// readable end.
std::optional<PlanEnd> subscriber_end(const nlohmann::json& record);

// A bundle waits to be used after the active ones (next, ready or paused): the
// customer's Wi-Fi does not end with them.
struct BundleWaiting {};
// No bundle is active, and none waits.
struct NoBundle {};

// Of the bundles, the active one that ends last: while one runs the customer is online.
using BundlesEnd = std::variant<PlanEnd, BundleWaiting, NoBundle>;
BundlesEnd bundles_end(const nlohmann::json& bundles);

// The `data` of the service's envelope, or the whole answer when it has none; nothing
// for an answer that is not JSON or whose envelope says it failed.
std::optional<nlohmann::json> answer_data(std::string_view body);

} // namespace kivaro
