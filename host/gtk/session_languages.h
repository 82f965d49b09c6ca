// The languages the person's session asks for, in order, as language tags ("sw-KE"): the
// list in LANGUAGE, then the locale of messages (LC_ALL, else LC_MESSAGES, else LANG).
// The web view's own guess follows LANG only when that locale is installed, so the shell
// tells it these instead.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivaro::gtk {

// The value of an environment variable, if set.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

// As gettext does, LANGUAGE counts only when the locale of messages is not "C" or
// "POSIX". Each entry gives one tag; entries that are no locale name are left out, and
// none appears twice.
std::vector<std::string> session_languages(const EnvironmentLookup& lookup);

// "sw_KE.UTF-8@euro" → "sw-KE"; nothing for "C", "POSIX", an empty text or anything not of
// the form language[_TERRITORY][.codeset][@modifier].
std::optional<std::string> language_tag(std::string_view locale);

// This process's environment.
std::optional<std::string> process_environment(const char* name);

} // namespace kivaro::gtk
