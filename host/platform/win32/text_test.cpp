/*
 * Checks the text conversions in both directions and the error descriptions, with and without a
 * system message.
 */
#include "kivaro/win32/text.h"

#include <gtest/gtest.h>

namespace kivaro::win32 {
namespace {

TEST(Win32Text, CarriesEveryCharacterBothWays) {
  // The cases cover empty text, ASCII, two-byte letters, a character that needs a surrogate pair,
  // and an embedded null, which needs explicit lengths to survive.
  const struct {
    std::string utf8;
    std::wstring wide;
  } cases[] = {
      {"", L""},
      {"Kivaro", L"Kivaro"},
      {"Nairobi \xC3\xA9t\xC3\xA9", L"Nairobi \u00E9t\u00E9"},
      {"\xF0\x9F\x93\xB6 Wi-Fi", L"\U0001F4F6 Wi-Fi"},
      {std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
  };
  for (const auto& [utf8_text, wide_text] : cases) {
    EXPECT_EQ(wide(utf8_text), wide_text) << utf8_text;
    EXPECT_EQ(utf8(wide_text), utf8_text) << utf8_text;
  }
}

TEST(Win32Text, GivesTheSystemsWordsForAnError) {
  EXPECT_FALSE(system_error_text(2).empty());
  EXPECT_NE(system_error_text(2).back(), '\n');
  // This code stands for one without a system message, so describe_error below gives the number
  // alone.
  EXPECT_EQ(system_error_text(0x8FFF1234UL), "");
}

TEST(Win32Text, DescribesAnErrorWithItsCode) {
  EXPECT_NE(describe_error(static_cast<long>(0x80070002)).find("(0x80070002)"), std::string::npos);
  EXPECT_EQ(describe_error(static_cast<long>(0x8FFF1234)), "0x8FFF1234");
}

} // namespace
} // namespace kivaro::win32
