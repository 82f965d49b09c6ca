#include "screen_hand_over.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kivaro::win32 {
namespace {

using namespace std::string_literals;

// The sender's names as the receiver takes them: plain short words come through, no
// name stays none (the window only comes to the front), and anything else is home.
TEST(ScreenHandOver, CarriesOnlyPlainShortNames) {
  const struct {
    std::string sent;
    std::string taken;
  } cases[] = {
      {"renew", "renew"},
      {"bundles", "bundles"},
      {"help", "help"},
      {"", ""},
      {"nosuchscreen", "nosuchscreen"}, // a word, which the list then sends home
      {"Renew", "home"},
      {"renew'; alert(1); '", "home"},
      {"#/pay", "home"},
      {"../../pay", "home"},
      {"<script>", "home"},
      {"renew\0help"s, "home"},
      {"r\xC3\xA9new", "home"},
      {std::string(32, 'a'), std::string(32, 'a')},
      {std::string(33, 'a'), "home"},
      {std::string(100000, 'a'), "home"},
  };
  for (const auto& row : cases) {
    const COPYDATASTRUCT data = screen_hand_over(row.sent);
    EXPECT_EQ(handed_over_screen(data), std::optional<std::string>{row.taken})
        << "sent: " << row.sent.substr(0, 40);
  }
}

TEST(ScreenHandOver, RefusesDataThatIsNotOurs) {
  char text[] = "renew";
  const COPYDATASTRUCT cases[] = {
      {0, 5, text},
      {screen_hand_over_tag + 1, 5, text},
      {screen_hand_over_tag, 5, nullptr},
      {screen_hand_over_tag, 33, text},
      {screen_hand_over_tag, 0xFFFFFFFF, text},
  };
  for (const auto& data : cases) {
    EXPECT_EQ(handed_over_screen(data), std::nullopt)
        << "tag " << data.dwData << ", " << data.cbData << " bytes";
  }
}

} // namespace
} // namespace kivaro::win32
