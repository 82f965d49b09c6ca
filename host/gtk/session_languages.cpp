/*
 * Turns locale variables into an ordered list of language tags without duplicates. The variables
 * are read through a lookup the caller supplies, so the same code works on the process environment
 * or on a made-up one. The locale of messages is found first, because it decides whether LANGUAGE
 * counts; its own tag is still added last. Each candidate goes through language_tag, and what that
 * rejects is dropped without ending the list.
 */
#include "session_languages.h"

#include <algorithm>
#include <cstdlib>

namespace kivaro::gtk {

namespace {

bool is_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_alphanumeric(char c) {
  return is_letter(c) || (c >= '0' && c <= '9');
}

// The locale category that decides the language of messages.
std::optional<std::string> messages_locale(const EnvironmentLookup& lookup) {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    auto value = lookup(name);
    // An empty variable counts as unset, so the next name is tried.
    if (value && !value->empty()) {
      return value;
    }
  }
  return std::nullopt;
}

void add_once(std::vector<std::string>& tags, std::optional<std::string> tag) {
  if (tag && std::find(tags.begin(), tags.end(), *tag) == tags.end()) {
    tags.push_back(std::move(*tag));
  }
}

} // namespace

std::optional<std::string> language_tag(std::string_view locale) {
  const std::string_view name = locale.substr(0, locale.find_first_of(".@"));
  const std::size_t separator = name.find('_');
  const std::string_view language = name.substr(0, separator);
  if (language.size() < 2 || language.size() > 3 ||
      !std::all_of(language.begin(), language.end(), &is_letter)) {
    return std::nullopt;
  }
  std::string tag;
  for (const char c : language) {
    // Setting bit 0x20 lowers an ASCII letter: 'S' (0x53) becomes 's' (0x73). The territory clears
    // the same bit to raise letters but must skip digits, as '4' (0x34) would become 0x14.
    tag.push_back(static_cast<char>(c | 0x20));
  }
  if (separator == std::string_view::npos) {
    return tag;
  }
  const std::string_view territory = name.substr(separator + 1);
  if (territory.size() < 2 || territory.size() > 3 ||
      !std::all_of(territory.begin(), territory.end(), &is_alphanumeric)) {
    return std::nullopt;
  }
  tag.push_back('-');
  for (const char c : territory) {
    tag.push_back(is_letter(c) ? static_cast<char>(c & ~0x20) : c);
  }
  return tag;
}

std::vector<std::string> session_languages(const EnvironmentLookup& lookup) {
  std::vector<std::string> tags;
  const auto locale = messages_locale(lookup);
  const bool plain_locale = !locale || *locale == "C" || *locale == "POSIX" ||
                            locale->starts_with("C.");
  if (!plain_locale) {
    if (const auto list = lookup("LANGUAGE")) {
      std::string_view rest = *list;
      while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        add_once(tags, language_tag(rest.substr(0, colon)));
        // The last entry has no colon, so the rest is emptied to end the loop; npos + 1 would wrap
        // to 0 and read the same entry forever.
        rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
      }
    }
  }
  if (locale) {
    add_once(tags, language_tag(*locale));
  }
  return tags;
}

std::optional<std::string> process_environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) {
    return std::nullopt;
  }
  return std::string{value};
}

} // namespace kivaro::gtk
