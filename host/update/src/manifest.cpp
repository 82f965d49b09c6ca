#include "manifest.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>

namespace kivaro::update {

namespace {

using Json = nlohmann::json;

std::optional<std::string> text_field(const Json& object, const char* name) {
  const auto found = object.find(name);
  if (found == object.end() || !found->is_string()) {
    return std::nullopt;
  }
  return found->get<std::string>();
}

bool is_lower_hex(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Reads `count` digits at `at`; nothing when one is not a digit.
std::optional<int> digits(std::string_view text, std::size_t at, std::size_t count) {
  int number = 0;
  for (std::size_t index = at; index < at + count; ++index) {
    if (text[index] < '0' || text[index] > '9') {
      return std::nullopt;
    }
    number = number * 10 + (text[index] - '0');
  }
  return number;
}

} // namespace

std::optional<std::chrono::sys_seconds> parse_utc_time(std::string_view text) {
  // YYYY-MM-DDTHH:MM:SSZ
  constexpr std::string_view shape = "0000-00-00T00:00:00Z";
  if (text.size() != shape.size()) {
    return std::nullopt;
  }
  for (std::size_t index = 0; index < shape.size(); ++index) {
    if (shape[index] != '0' && text[index] != shape[index]) {
      return std::nullopt;
    }
  }
  const auto year = digits(text, 0, 4);
  const auto month = digits(text, 5, 2);
  const auto day = digits(text, 8, 2);
  const auto hour = digits(text, 11, 2);
  const auto minute = digits(text, 14, 2);
  const auto second = digits(text, 17, 2);
  if (!year || !month || !day || !hour || !minute || !second || *hour > 23 || *minute > 59 ||
      *second > 59) {
    return std::nullopt;
  }
  const std::chrono::year_month_day date{std::chrono::year{*year},
                                         std::chrono::month{static_cast<unsigned>(*month)},
                                         std::chrono::day{static_cast<unsigned>(*day)}};
  if (!date.ok()) {
    return std::nullopt;
  }
  return std::chrono::sys_days{date} + std::chrono::hours{*hour} + std::chrono::minutes{*minute} +
         std::chrono::seconds{*second};
}

std::string utc_time_text(std::chrono::sys_seconds time) {
  const auto day = std::chrono::floor<std::chrono::days>(time);
  const std::chrono::year_month_day date{day};
  const std::chrono::hh_mm_ss clock{time - day};
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "%04d-%02u-%02uT%02d:%02d:%02dZ",
                static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()), static_cast<int>(clock.hours().count()),
                static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()));
  return text.data();
}

std::variant<Manifest, std::string> parse_manifest(std::string_view json) {
  if (json.size() > manifest_size_limit) {
    return "the manifest is too large";
  }
  const Json object = Json::parse(json, nullptr, false);
  if (!object.is_object()) {
    return "the manifest is not a JSON object";
  }
  Manifest manifest;
  const auto version = text_field(object, "version");
  const auto parsed_version = version ? parse_version(*version) : std::nullopt;
  if (!parsed_version) {
    return "the manifest names no version";
  }
  manifest.version_text = *version;
  manifest.version = *parsed_version;

  const auto installer = text_field(object, "installer");
  if (!installer) {
    return "the manifest names no installer";
  }
  manifest.installer = *installer;

  const auto size = object.find("size");
  if (size == object.end() || !size->is_number_unsigned() || size->get<std::uint64_t>() == 0 ||
      size->get<std::uint64_t>() > installer_size_limit) {
    return "the manifest gives no installer size";
  }
  manifest.size = size->get<std::uint64_t>();

  const auto sha256 = text_field(object, "sha256");
  if (!sha256 || sha256->size() != 64 || !is_lower_hex(*sha256)) {
    return "the manifest gives no SHA-256";
  }
  manifest.sha256 = *sha256;

  const auto issued = text_field(object, "issued");
  const auto expires = text_field(object, "expires");
  const auto issued_time = issued ? parse_utc_time(*issued) : std::nullopt;
  const auto expiry_time = expires ? parse_utc_time(*expires) : std::nullopt;
  if (!issued_time || !expiry_time || *expiry_time <= *issued_time) {
    return "the manifest's times are not readable";
  }
  manifest.issued = *issued_time;
  manifest.expires = *expiry_time;

  const auto notes = text_field(object, "notes");
  if (!notes || notes->size() > notes_length_limit) {
    return "the manifest's notes are missing or too long";
  }
  manifest.notes = *notes;
  return manifest;
}

} // namespace kivaro::update
