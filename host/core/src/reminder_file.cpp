/*
 * Stores the reminders of both modes as one JSON object, keyed by mode name. Reading is forgiving:
 * a missing file, broken text or an unusable record gives an absent entry, not an error. Writing
 * replaces the whole file, so a caller that changes one mode must read first, alter its entry and
 * write the full set back. Nothing here locks the file between those two steps.
 */
#include "kivaro/reminder_file.h"

#include "kivaro/utc_time.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>
#include <system_error>

namespace kivaro {

namespace {

using Json = nlohmann::json;

// Kinds and language are stored as words rather than enum numbers, so reordering the enums does
// not change what an existing file means.
Json record_json(const ReminderRecord& record) {
  Json reminded = Json::array();
  for (const auto kind : record.reminded) {
    reminded.push_back(kind_name(kind));
  }
  return Json{
      {"provider", record.provider_code},
      {"providerName", record.provider_name},
      {"plan", record.plan},
      {"language", record.language == ReminderLanguage::kiswahili ? "sw" : "en"},
      {"end", utc_time_text(record.end)},
      {"knownAt", utc_time_text(record.known_at)},
      {"reminded", reminded},
  };
}

std::optional<std::string> text_field(const Json& object, const char* name) {
  const auto field = object.find(name);
  if (field == object.end() || !field->is_string()) {
    return std::nullopt;
  }
  return field->get<std::string>();
}

// Strict about the fields, lenient about some values. One missing or wrongly typed field drops the
// whole record, while an unknown language reads as English and unknown kinds are skipped:
// ["today", "never", 3] leaves just ends_today.
std::optional<ReminderRecord> record_from(const Json& object) {
  if (!object.is_object()) {
    return std::nullopt;
  }
  const auto code = text_field(object, "provider");
  const auto name = text_field(object, "providerName");
  const auto plan = text_field(object, "plan");
  const auto language = text_field(object, "language");
  const auto end = text_field(object, "end");
  const auto known_at = text_field(object, "knownAt");
  const auto reminded = object.find("reminded");
  if (!code || !name || !plan || !language || !end || !known_at || reminded == object.end() ||
      !reminded->is_array()) {
    return std::nullopt;
  }
  ReminderRecord record{.provider_code = *code, .provider_name = *name, .plan = *plan};
  record.language = *language == "sw" ? ReminderLanguage::kiswahili : ReminderLanguage::english;
  // Times must be in the UTC form that record_json writes; "2026-12-19T14:00:00" without its Z
  // drops the record.
  const auto end_time = parse_utc_time(*end);
  const auto known_time = parse_utc_time(*known_at);
  if (!end_time || !known_time) {
    return std::nullopt;
  }
  record.end = *end_time;
  record.known_at = *known_time;
  for (const Json& entry : *reminded) {
    const auto kind = entry.is_string() ? kind_named(entry.get<std::string>()) : std::nullopt;
    if (kind) {
      record.reminded.push_back(*kind);
    }
  }
  return record;
}

} // namespace

KeptReminders ReminderFile::read() const {
  std::ifstream input(file_, std::ios::binary);
  // A file that cannot be opened yields an empty text, which fails to parse and so takes the same
  // path as broken content.
  const std::string text{std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
  const Json stored = Json::parse(text, nullptr, false);
  KeptReminders reminders;
  if (!stored.is_object()) {
    return reminders;
  }
  // Going by the known modes ignores other keys, and an unreadable record for one mode leaves the
  // other intact.
  for (const auto mode : reminder_modes) {
    const auto entry = stored.find(std::string{mode_name(mode)});
    if (entry != stored.end()) {
      reminders.of(mode) = record_from(*entry);
    }
  }
  return reminders;
}

bool ReminderFile::write(const KeptReminders& reminders) const {
  std::error_code error;
  // Removing a file that does not exist sets no error, so writing an empty set twice succeeds both
  // times.
  if (!reminders.home && !reminders.hotspot) {
    std::filesystem::remove(file_, error);
    return !error;
  }
  Json stored = Json::object();
  for (const auto mode : reminder_modes) {
    const auto& record = reminders.of(mode);
    if (record) {
      stored[std::string{mode_name(mode)}] = record_json(*record);
    }
  }
  // The result is not checked here because a folder that could not be made shows when the open
  // below fails.
  std::filesystem::create_directories(file_.parent_path(), error);
  // Written beside and renamed over, so a reader never sees half a file; the new file
  // is the user's alone before anything is in it.
  std::filesystem::path written = file_;
  // In the same folder as the target, so the rename stays within one file system.
  written += ".new";
  {
    std::ofstream output(written, std::ios::binary | std::ios::trunc);
    if (!output) {
      return false;
    }
    std::filesystem::permissions(written,
                                 std::filesystem::perms::owner_read |
                                     std::filesystem::perms::owner_write,
                                 error);
    if (error) {
      return false;
    }
    output << stored.dump();
    // Closing flushes the buffer, so a full disk shows in the stream's state now. Checking before
    // the close could let a cut-off file be renamed over a good one.
    output.close();
    if (!output) {
      return false;
    }
  }
  std::filesystem::rename(written, file_, error);
  return !error;
}

} // namespace kivaro
