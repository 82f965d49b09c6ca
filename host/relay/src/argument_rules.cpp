/*
 * Judges a call's path and method by fixed text rules, without decoding or rewriting either. The
 * path must pass each check in turn, and argument_refusal turns the first failure into its error.
 */
#include "argument_rules.h"

#include <algorithm>
#include <array>

namespace kivaro::relay {

namespace {

bool holds(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

bool printable_ascii(char character) {
  const auto byte = static_cast<unsigned char>(character);
  // The range is 0x21 to 0x7E, so space, control characters, DEL and the bytes of UTF-8 letters
  // fall outside.
  return byte >= '!' && byte <= '~';
}

} // namespace

bool path_allowed(std::string_view path) {
  if (!path.starts_with("/api/")) {
    return false;
  }
  // Without a "?" find gives npos and substr keeps the whole path, so "%" is then refused
  // anywhere.
  const std::string_view before_query = path.substr(0, path.find('?'));
  if (holds(before_query, "%")) {
    return false;
  }
  if (holds(path, "..") || holds(path, "//")) {
    return false;
  }
  if (holds(path, "@") || holds(path, "\\")) {
    return false;
  }
  return std::ranges::all_of(path, printable_ascii);
}

bool method_allowed(std::string_view method) {
  constexpr std::array<std::string_view, 5> methods = {"GET", "POST", "PUT", "PATCH", "DELETE"};
  return std::ranges::find(methods, method) != methods.end();
}

std::optional<Error> argument_refusal(std::string_view path, std::string_view method) {
  if (!path_allowed(path)) {
    return Error::bad_path;
  }
  if (!method_allowed(method)) {
    return Error::bad_method;
  }
  return std::nullopt;
}

} // namespace kivaro::relay
