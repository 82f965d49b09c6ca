/*
 * Checks the two header rules with tables: which proposed headers are forwarded and under what
 * names, and which names and values are valid. The rules are tested apart, so the same value with
 * a line break is forwarded by the first and refused by the second.
 */
#include "header_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace kivaro::relay {
namespace {

using Headers = std::vector<std::pair<std::string, std::string>>;
using Forwarded = std::vector<std::pair<std::string, std::string>>;

// Rebuilds the result as plain pairs, which compare with == and can stand in the table. The
// strings can be moved out because the returned vector belongs to this loop alone.
Forwarded forwarded(const Headers& headers) {
  Forwarded result;
  for (auto& header : allowed_headers(headers)) {
    result.emplace_back(std::move(header.name), std::move(header.value));
  }
  return result;
}

TEST(HeaderAllowList, ForwardsFourNamesWhateverTheirCase) {
  struct Case {
    Headers proposed;
    Forwarded sent;
  };
  // Order and repeats count: "Accept" and "accept" both come out as "accept", in the order
  // proposed. An empty value is forwarded as well, not taken for a missing header.
  const Case cases[] = {
      {{}, {}},
      {{{"Accept", "application/json"},
        {"Content-Type", "application/json"},
        {"Authorization", "Bearer t"},
        {"X-Tenant-Code", "FIBRE"}},
       {{"accept", "application/json"},
        {"content-type", "application/json"},
        {"authorization", "Bearer t"},
        {"x-tenant-code", "FIBRE"}}},
      {{{"Authorization", "Bearer t"},
        {"Cookie", "session=1"},
        {"Origin", "https://elsewhere.example"},
        {"User-Agent", "Other/1.0"}},
       {{"authorization", "Bearer t"}}},
      {{{"X-TENANT-CODE", "FIBRE"}}, {{"x-tenant-code", "FIBRE"}}},
      {{{"Accept", "text/plain"}, {"accept", "application/json"}},
       {{"accept", "text/plain"}, {"accept", "application/json"}}},
      {{{"Accept", ""}}, {{"accept", ""}}},
      // Near misses: padding, longer names, and letters that only Unicode case-folds.
      {{{"Accept ", "x"},
        {" accept", "x"},
        {"accepts", "x"},
        {"x-tenant-codes", "x"},
        {"x-tenant-\xE2\x84\xAAode", "x"},
        {"Host", "elsewhere.example"},
        {"Content-Length", "5"},
        {"Expect", "100-continue"},
        {"", "x"}},
       {}},
      {{{"Authorization", "Bearer a\r\nX-Injected: 1"}},
       {{"authorization", "Bearer a\r\nX-Injected: 1"}}},
  };
  for (const auto& [proposed, sent] : cases) {
    EXPECT_EQ(forwarded(proposed), sent);
  }
}

TEST(HeaderValidity, RefusesWhatCouldEndTheLineEarly) {
  struct Case {
    std::string name;
    std::string value;
    bool valid;
  };
  // The value with a null byte is given its length, 10, because a string made from the literal
  // alone would stop at "Bearer a" and be valid. The bad names each hold a character outside the
  // token set, such as a space or the colon that would end the name.
  const Case cases[] = {
      {"authorization", "Bearer abc.def-ghi", true},
      {"accept", "", true},
      {"accept", "text/html;\tq=0.9, */*", true},
      {"x-tenant-code", "Nairobi \xC3\xA9", true},
      {"authorization", "Bearer a\r\nX-Injected: 1", false},
      {"authorization", "Bearer a\nX-Injected: 1", false},
      {"authorization", "Bearer a\rb", false},
      {"authorization", std::string("Bearer a\0b", 10), false},
      {"authorization", "Bearer \x01", false},
      {"authorization", "Bearer \x7F", false},
      {"", "x", false},
      {"x tenant", "x", false},
      {"x:tenant", "x", false},
      {"x\r\ntenant", "x", false},
  };
  for (const auto& [name, value, valid] : cases) {
    EXPECT_EQ(header_valid(name, value), valid) << name << ": " << value;
  }
}

} // namespace
} // namespace kivaro::relay
