/*
 * Turns the manifest's JSON text into a Manifest, or into a sentence saying why it was refused.
 * Fields are checked one after another and the first that fails ends the parse, so a caller never
 * receives a half-filled manifest. No signature is checked here, and the times are compared only
 * with each other, not with the clock.
 */
#include "manifest.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>

namespace kivaro::update {

namespace {

using Json = nlohmann::json;

// A missing field and one of another type both come back empty, so callers refuse them alike.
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

} // namespace

std::variant<Manifest, std::string> parse_manifest(std::string_view json) {
  if (json.size() > manifest_size_limit) {
    return "the manifest is too large";
  }
  // Exceptions are off: malformed text gives a discarded value, which is not an object and is
  // refused below.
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
  // The type is tested before the value is read. A negative number, a fraction or a quoted "5" is
  // refused, as is zero; a size equal to the limit passes.
  if (size == object.end() || !size->is_number_unsigned() || size->get<std::uint64_t>() == 0 ||
      size->get<std::uint64_t>() > installer_size_limit) {
    return "the manifest gives no installer size";
  }
  manifest.size = size->get<std::uint64_t>();

  const auto sha256 = text_field(object, "sha256");
  // 64 digits spell the 32 bytes of a SHA-256. The length test is needed because is_lower_hex
  // accepts an empty text; upper-case digits are refused.
  if (!sha256 || sha256->size() != 64 || !is_lower_hex(*sha256)) {
    return "the manifest gives no SHA-256";
  }
  manifest.sha256 = *sha256;

  const auto issued = text_field(object, "issued");
  const auto expires = text_field(object, "expires");
  const auto issued_time = issued ? parse_utc_time(*issued) : std::nullopt;
  const auto expiry_time = expires ? parse_utc_time(*expires) : std::nullopt;
  // An expiry equal to the issue time is refused too.
  if (!issued_time || !expiry_time || *expiry_time <= *issued_time) {
    return "the manifest's times are not readable";
  }
  manifest.issued = *issued_time;
  manifest.expires = *expiry_time;

  const auto notes = text_field(object, "notes");
  // The field must be present, but may be empty. Its length is counted in bytes, not characters.
  if (!notes || notes->size() > notes_length_limit) {
    return "the manifest's notes are missing or too long";
  }
  manifest.notes = *notes;
  return manifest;
}

} // namespace kivaro::update
