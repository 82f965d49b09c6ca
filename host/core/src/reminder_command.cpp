/*
 * Handles the page's call that sets or clears what one mode is to be reminded of. arguments_from
 * turns the JSON into a Handover or a Withdrawal, or into nothing, in which case the call is
 * rejected before any state is touched. Keeper then updates two stores that belong together: the
 * reminder file with the record, and the vault with the token. A handover without an end is
 * treated as a withdrawal, so an outdated record does not linger.
 */
#include "kivaro/reminder_command.h"

#include "reminder_answers.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <utility>
#include <variant>

namespace kivaro {

namespace {

using Json = nlohmann::json;

// Longer texts than these are no provider's, plan's or token's.
constexpr std::size_t longest_name = 200;
constexpr std::size_t longest_token = 8192;

struct Handover {
  ReminderMode mode;
  std::string provider_code;
  std::string provider_name;
  ReminderLanguage language = ReminderLanguage::english;
  std::string token;
  std::optional<PlanEnd> end{}; // nothing to remind of
};

struct Withdrawal {
  ReminderMode mode;
};

using Arguments = std::variant<Handover, Withdrawal>;

// The limit counts bytes, and a longer text is refused rather than cut. An empty text passes, so a
// caller that needs content checks for it, as is done for the provider code.
std::optional<std::string> bounded_text(const Json& object, const char* name, std::size_t longest) {
  const auto field = object.find(name);
  if (field == object.end() || !field->is_string() || field->get_ref<const std::string&>().size() > longest) {
    return std::nullopt;
  }
  return field->get<std::string>();
}

std::optional<Arguments> arguments_from(std::string_view arguments_json) {
  const Json arguments = Json::parse(arguments_json, nullptr, false);
  // With exceptions turned off, text that is not JSON parses to a discarded value, which is not an
  // object either and so ends here too.
  if (!arguments.is_object()) {
    return std::nullopt;
  }
  const auto mode_text = bounded_text(arguments, "mode", longest_name);
  const auto mode = mode_text ? mode_named(*mode_text) : std::nullopt;
  if (!mode) {
    return std::nullopt;
  }
  // The mode was found above, so a size of 1 means it stands alone. With any further key the call
  // must be a complete handover: {"mode": "home", "token": "t"} is refused for its missing
  // provider.
  if (arguments.size() == 1) {
    return Withdrawal{*mode};
  }
  const auto provider = arguments.find("provider");
  if (provider == arguments.end() || !provider->is_object()) {
    return std::nullopt;
  }
  const auto code = bounded_text(*provider, "code", longest_name);
  const auto name = bounded_text(*provider, "name", longest_name);
  const auto language = bounded_text(arguments, "language", longest_name);
  const auto token = bounded_text(arguments, "token", longest_token);
  if (!code || code->empty() || !name || !language || (*language != "en" && *language != "sw") ||
      !token) {
    return std::nullopt;
  }
  Handover handover{.mode = *mode,
                    .provider_code = *code,
                    .provider_name = *name,
                    .language = *language == "sw" ? ReminderLanguage::kiswahili
                                                   : ReminderLanguage::english,
                    .token = *token};
  if (*mode == ReminderMode::home) {
    const auto record = arguments.find("record");
    if (record == arguments.end()) {
      return std::nullopt;
    }
    // The record must be present, but one without a readable end is still accepted: the end stays
    // empty, and keep withdraws the mode.
    handover.end = subscriber_end(*record);
  } else {
    const auto bundles = arguments.find("bundles");
    if (bundles == arguments.end() || !bundles->is_array()) {
      return std::nullopt;
    }
    const auto end = bundles_end(*bundles);
    // A waiting bundle and no bundle at all both leave the end empty, so either one withdraws the
    // hotspot reminder.
    if (const auto* latest = std::get_if<PlanEnd>(&end)) {
      handover.end = *latest;
    }
  }
  if (handover.end && handover.end->plan.size() > longest_name) {
    handover.end->plan.resize(longest_name);
  }
  return handover;
}

struct Keeper {
  ReminderFile file;
  SessionVault& vault;
  Clock now;

  void withdraw(ReminderMode mode) {
    auto kept = file.read();
    // The file is rewritten only if it held a record for this mode, while the vault is told to
    // forget regardless, so a token left without a record goes too.
    if (kept.of(mode)) {
      kept.of(mode).reset();
      file.write(kept);
    }
    vault.forget(mode);
  }

  void keep(const Handover& handover) {
    if (!handover.end) {
      withdraw(handover.mode);
      return;
    }
    auto kept = file.read();
    auto& previous = kept.of(handover.mode);
    ReminderRecord record{.provider_code = handover.provider_code,
                          .provider_name = handover.provider_name,
                          .plan = handover.end->plan,
                          .language = handover.language,
                          .end = handover.end->end,
                          .known_at = now()};
    // What was reminded belongs to the end it was reminded of.
    if (previous && previous->provider_code == record.provider_code &&
        previous->end == record.end) {
      // Handing over the same end an hour later keeps [ends_tomorrow], so that reminder is not
      // repeated; a renewal that moves the end from 19 December to 19 January starts with an empty
      // list.
      record.reminded = previous->reminded;
    }
    // previous refers into kept, so this assignment is what puts the record into the set written
    // next. The old reminded list has to be copied before it.
    previous = record;
    file.write(kept);
    // Forgetting, rather than just not storing, also removes a token that another provider left
    // under this mode.
    if (handover.provider_code == demo_provider_code) {
      vault.forget(handover.mode);
      return;
    }
    vault.keep(handover.mode, handover.provider_code, handover.token);
  }
};

} // namespace

// The vault is held by reference and must outlive the handler. The Keeper is shared, so copies of
// the handler work on the same one.
CommandHandler reminder_command(ReminderFile file, SessionVault& vault, Clock now) {
  auto keeper = std::make_shared<Keeper>(Keeper{std::move(file), vault, std::move(now)});
  return [keeper](std::string_view arguments_json, Reply reply) {
    const auto arguments = arguments_from(arguments_json);
    if (!arguments) {
      reply.reject(std::string{bad_reminder_arguments_message});
      return;
    }
    if (const auto* withdrawal = std::get_if<Withdrawal>(&*arguments)) {
      keeper->withdraw(withdrawal->mode);
    } else {
      keeper->keep(std::get<Handover>(*arguments));
    }
    reply.resolve("true");
  };
}

} // namespace kivaro
