#include "kivaro/remind.h"

#include "reminder_answers.h"

#include "kivaro/open_screen.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <variant>

namespace kivaro {

namespace {

// The service took the token for a session no longer there.
struct Refused {};
// A later end than the one kept: renewed meanwhile, or a bundle waits to follow.
struct Renewed {
  std::optional<PlanEnd> end;
};
// The service's answer, with the end it gives where it gives one.
struct Confirmed {
  std::optional<PlanEnd> end;
};
// No answer to go by.
struct Unanswered {};

using Fresh = std::variant<Refused, Renewed, Confirmed, Unanswered>;

std::string_view fresh_path(ReminderMode mode) {
  return mode == ReminderMode::home ? "/api/portal/me" : "/api/hotspot-account/bundles";
}

Fresh fresh_from_answer(ReminderMode mode, const ReminderRecord& kept, std::string_view body) {
  const auto data = answer_data(body);
  if (!data) {
    return Unanswered{};
  }
  if (mode == ReminderMode::home) {
    const auto end = subscriber_end(*data);
    if (!end) {
      return Unanswered{};
    }
    if (end->end > kept.end) {
      return Renewed{*end};
    }
    return Confirmed{*end};
  }
  const auto ends = bundles_end(*data);
  if (std::holds_alternative<BundleWaiting>(ends)) {
    return Renewed{};
  }
  if (const auto* latest = std::get_if<PlanEnd>(&ends)) {
    if (latest->end > kept.end) {
      return Renewed{*latest};
    }
    return Confirmed{*latest};
  }
  // The bundle reminded of has gone from the active ones: it ended as known.
  return Confirmed{};
}

Fresh ask_afresh(ReminderMode mode, const ReminderRecord& kept, SessionVault& vault,
                 const AskService& ask) {
  const auto token = vault.read(mode, kept.provider_code);
  if (!token) {
    return Unanswered{};
  }
  relay::Request request{.method = "GET",
                         .path = std::string{fresh_path(mode)},
                         .headers = {{"Accept", "application/json"},
                                     {"X-Tenant-Code", kept.provider_code},
                                     {"Authorization", "Bearer " + *token}},
                         .body = std::nullopt};
  const auto outcome = ask(std::move(request));
  const auto* response = std::get_if<relay::Response>(&outcome);
  if (response == nullptr) {
    return Unanswered{};
  }
  if (response->status == 401) {
    return Refused{};
  }
  if (response->status < 200 || response->status > 299) {
    return Unanswered{};
  }
  return fresh_from_answer(mode, kept, response->body);
}

void take_end(ReminderRecord& record, const PlanEnd& end) {
  if (end.end != record.end) {
    record.reminded.clear();
  }
  record.end = end.end;
  record.plan = end.plan;
}

} // namespace

AskService ask_through(relay::Relay& relay) {
  return [&relay](relay::Request request) {
    // Shared with the completion, which may run after a wait that saw it settle.
    struct Settlement {
      std::mutex mutex;
      std::condition_variable settled;
      std::optional<relay::Outcome> outcome;
    };
    auto settlement = std::make_shared<Settlement>();
    relay.call(std::move(request), [settlement](relay::Outcome result) {
      const std::scoped_lock lock(settlement->mutex);
      settlement->outcome = std::move(result);
      settlement->settled.notify_one();
    });
    std::unique_lock lock(settlement->mutex);
    settlement->settled.wait(lock, [&settlement] { return settlement->outcome.has_value(); });
    return std::move(*settlement->outcome);
  };
}

std::vector<ReminderNotice> due_reminders(const ReminderFile& file, SessionVault& vault,
                                          const AskService& ask, std::chrono::sys_seconds now) {
  auto kept = file.read();
  const auto before = kept;
  std::vector<ReminderNotice> notices;
  for (const auto mode : reminder_modes) {
    auto& record = kept.of(mode);
    if (!record) {
      continue;
    }
    auto kind = due_reminder(*record, now);
    if (!kind) {
      continue;
    }
    std::optional<std::chrono::sys_seconds> as_of;
    if (record->provider_code != demo_provider_code) {
      const Fresh fresh = ask_afresh(mode, *record, vault, ask);
      if (std::holds_alternative<Refused>(fresh)) {
        vault.forget(mode);
        record.reset();
        continue;
      }
      if (const auto* renewed = std::get_if<Renewed>(&fresh)) {
        record->known_at = now;
        if (renewed->end) {
          take_end(*record, *renewed->end);
        }
        continue;
      }
      if (const auto* confirmed = std::get_if<Confirmed>(&fresh)) {
        record->known_at = now;
        if (confirmed->end) {
          take_end(*record, *confirmed->end);
        }
        kind = due_reminder(*record, now);
        if (!kind) {
          continue;
        }
      } else {
        as_of = record->known_at;
      }
    }
    notices.push_back(ReminderNotice{
        .mode = mode,
        .text = reminder_text(mode, *record, *kind, now, as_of),
        .screen = mode == ReminderMode::home ? renew_screen : bundles_screen,
    });
    record->reminded.push_back(*kind);
  }
  if (kept != before) {
    file.write(kept);
  }
  return notices;
}

} // namespace kivaro
