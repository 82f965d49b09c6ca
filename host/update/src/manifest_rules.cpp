/*
 * Compares a parsed manifest with the clock, the running version and the update address, and
 * answers with the reason for refusing it or with nothing. The checks run in order and the first
 * that fails supplies the log text, so an expired manifest is reported as expired even when its
 * version is also old. The address is compared as plain text, without URL parsing or decoding.
 */
#include "manifest_rules.h"

#include <algorithm>

namespace kivaro::update {

namespace {

bool is_path_character(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         c == '.' || c == '-' || c == '_';
}

bool is_plain_segment(std::string_view segment) {
  // The empty test comes first because front() needs at least one character.
  return !segment.empty() && segment.front() != '.' &&
         std::all_of(segment.begin(), segment.end(), &is_path_character);
}

} // namespace

bool lies_under(std::string_view address, std::string_view update_address) {
  if (update_address.empty() || update_address.back() != '/' ||
      !address.starts_with(update_address)) {
    return false;
  }
  std::string_view rest = address.substr(update_address.size());
  if (rest.empty()) {
    return false;
  }
  // Takes one segment a pass: "0.2.0/Kivaro_setup.exe" is checked as "0.2.0", then as
  // "Kivaro_setup.exe". A closing slash leaves an empty last segment, which is refused.
  while (true) {
    const std::size_t slash = rest.find('/');
    if (!is_plain_segment(rest.substr(0, slash))) {
      return false;
    }
    if (slash == std::string_view::npos) {
      return true;
    }
    rest.remove_prefix(slash + 1);
  }
}

std::optional<std::string> refusal(const Manifest& manifest, const Version& running,
                                   std::string_view update_address,
                                   std::chrono::sys_seconds now) {
  // The second named as the expiry already counts as expired.
  if (now >= manifest.expires) {
    return "the manifest expired at " + utc_time_text(manifest.expires);
  }
  if (manifest.version == running) {
    return "version " + manifest.version_text + " is the one running";
  }
  if (manifest.version < running) {
    return "the manifest names version " + manifest.version_text + ", older than the one running";
  }
  if (!lies_under(manifest.installer, update_address)) {
    return "the installer's address is not under the update address";
  }
  return std::nullopt;
}

} // namespace kivaro::update
