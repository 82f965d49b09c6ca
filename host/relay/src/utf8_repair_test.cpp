#include "utf8_repair.h"

#include <gtest/gtest.h>

#include <string>

namespace kivaro::relay {
namespace {

constexpr const char* replacement = "\xEF\xBF\xBD";

TEST(Utf8Repair, ReplacesEachMaximalIllFormedPartOnce) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  const std::string r = replacement;
  const Case cases[] = {
      {"", ""},
      {R"({"success":true})", R"({"success":true})"},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\xB6", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\xB6"},
      {std::string("a\0b", 3), std::string("a\0b", 3)},
      {"\xFF", r},
      {"a\xFF"
       "b",
       "a" + r + "b"},
      {"\xFE\xFF", r + r},
      {"\x80", r},     // a lone continuation byte
      {"\xC3", r},     // cut short at the end
      {"\xE2\x82", r}, // cut short: one replacement for both
      {"\xE2\x82"
       "a",
       r + "a"},                           // cut short by an ASCII byte
      {"\xF0\x9F\x93", r},                 // cut short, four-byte form
      {"\xC0\xAF", r + r},                 // overlong: neither byte can begin or continue
      {"\xE0\x80\xAF", r + r + r},         // overlong three-byte form
      {"\xED\xA0\x80", r + r + r},         // a UTF-16 surrogate
      {"\xF4\x90\x80\x80", r + r + r + r}, // above U+10FFFF
      {"\xF5\x80", r + r},
      {"\xC3\xA9\xFF\xC3\xA9", "\xC3\xA9" + r + "\xC3\xA9"},
      {"\xEF\xBF\xBD", r}, // an existing U+FFFD stays one
  };
  for (const auto& [bytes, text] : cases) {
    EXPECT_EQ(repaired_utf8(bytes), text) << ::testing::PrintToString(bytes);
  }
}

} // namespace
} // namespace kivaro::relay
