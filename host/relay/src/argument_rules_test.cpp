/*
 * Pins down the path and method rules with tables of accepted and refused arguments, then the
 * order in which argument_refusal applies them. Each table row is judged by itself, with no state
 * shared between rows.
 */
#include "argument_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kivaro::relay {
namespace {

struct PathCase {
  // An owning string rather than a C string, so that a row can hold a NUL byte.
  std::string path;
  bool allowed;
};

TEST(PathRules, AcceptOnlyPlainPathsUnderTheApi) {
  // The numbered groups follow the order of the checks in path_allowed. The last row passes its
  // length, 8, because a plain literal would end at the NUL and become "/api/x", which is allowed.
  const PathCase cases[] = {
      {"/api/portal/me", true},
      {"/api/", true},
      {"/api/plans?page=2&size=10", true},
      {"/api/a.b/c.json", true},
      // 1: at least "/api/", exactly
      {"/api", false},
      {"/API/portal/me", false},
      {"api/portal/me", false},
      {"/apis/portal", false},
      {"", false},
      {" /api/portal/me", false},
      // 2: no "%" before the query, any after it
      {"/api/search?q=a%20b", true},
      {"/api/plans/p%201", false},
      {"/api/%2e%2e/admin", false},
      {"/api/x?q=%", true},
      {"/api/x?a=1?b=%41", true},
      // 3: no ".." or "//", the query included
      {"/api/portal/../admin", false},
      {"/api//portal/me", false},
      {"/api/x?next=//y", false},
      {"/api/lookup?domain=a..b", false},
      {"/api/x/..", false},
      // 4: no "@" or backslash anywhere
      {"/api/x?email=a@b", false},
      {"/api/x?email=a%40b", true},
      {"/api/user@host/me", false},
      {"/api/a\\b", false},
      {"/api/x?q=a\\b", false},
      // 5: printable ASCII only
      {"/api/a b", false},
      {"/api/x?q=a b", false},
      {"/api/a\tb", false},
      {"/api/caf\xC3\xA9", false},
      {"/api/x?q=\xC3\xA9", false},
      {"/api/x\x7F", false},
      {"/api/x\r\nHost: elsewhere", false},
      {std::string("/api/x\0y", 8), false},
  };
  for (const auto& [path, allowed] : cases) {
    // EXPECT lets the loop go on after a failure, and the printed path tells which row failed.
    EXPECT_EQ(path_allowed(path), allowed) << path;
  }
}

TEST(MethodRules, AcceptTheFiveNamesExactly) {
  for (const char* method : {"GET", "POST", "PUT", "PATCH", "DELETE"}) {
    EXPECT_TRUE(method_allowed(method)) << method;
  }
  // Near misses: other case, real methods outside the five, an empty name, a space on either side
  // and a longer name that starts with "GET".
  for (const char* method :
       {"get", "Get", "post", "HEAD", "OPTIONS", "CONNECT", "TRACE", "", "GET ", " GET", "GETX"}) {
    EXPECT_FALSE(method_allowed(method)) << method;
  }
}

TEST(ArgumentRefusal, JudgesThePathBeforeTheMethod) {
  struct Case {
    std::string path;
    std::string method;
    std::optional<Error> refusal;
  };
  // The rows with both arguments bad fix the order: "/api/../me" with "HEAD" must give bad_path,
  // where judging the method first would give bad_method.
  const Case cases[] = {
      {"/api/portal/me", "GET", std::nullopt},       {"/api/portal/me", "get", Error::bad_method},
      {"/api/portal/me", "HEAD", Error::bad_method}, {"/api/../me", "GET", Error::bad_path},
      {"/api/../me", "HEAD", Error::bad_path},       {"/api", "get", Error::bad_path},
  };
  for (const auto& [path, method, refusal] : cases) {
    EXPECT_EQ(argument_refusal(path, method), refusal) << method << " " << path;
  }
}

} // namespace
} // namespace kivaro::relay
