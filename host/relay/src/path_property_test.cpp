// Whatever path the relay accepts keeps the address under "/api/" on the service.
#include "argument_rules.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <string_view>

namespace kivaro::relay {
namespace {

// Pieces chosen to land near the rules' edges far more often than random bytes would.
constexpr std::array<std::string_view, 22> pieces = {
    "/api/", "/api", "/",  ".", "..",     "%",    "%2e",      "?", "&", "=", "@",
    "\\",    " ",    "\t", "a", "portal", "\x7F", "\xC3\xA9", "#", "~", "!", ":"};

std::string random_path(std::mt19937& random) {
  std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
  std::uniform_int_distribution<int> length(0, 8);
  std::uniform_int_distribution<int> byte(0, 255);
  std::bernoulli_distribution api_prefix(0.7);
  std::bernoulli_distribution raw_byte(0.1);
  std::string path = api_prefix(random) ? "/api/" : "";
  for (int count = length(random); count > 0; --count) {
    if (raw_byte(random)) {
      path.push_back(static_cast<char>(byte(random)));
    } else {
      path.append(pieces[piece(random)]);
    }
  }
  return path;
}

void expect_confined(std::string_view path) {
  EXPECT_TRUE(path.starts_with("/api/")) << path;
  EXPECT_EQ(path.find(".."), std::string_view::npos) << path;
  EXPECT_EQ(path.find("//"), std::string_view::npos) << path;
  EXPECT_EQ(path.find('@'), std::string_view::npos) << path;
  EXPECT_EQ(path.find('\\'), std::string_view::npos) << path;
  EXPECT_EQ(path.substr(0, path.find('?')).find('%'), std::string_view::npos) << path;
  for (const char character : path) {
    const auto byte = static_cast<unsigned char>(character);
    EXPECT_TRUE(byte >= '!' && byte <= '~') << path;
  }
}

TEST(PathProperty, EveryAcceptedPathStaysUnderTheApi) {
  std::mt19937 random(20240611);
  int accepted = 0;
  for (int round = 0; round < 200'000; ++round) {
    const std::string path = random_path(random);
    if (!path_allowed(path)) {
      continue;
    }
    ++accepted;
    expect_confined(path);
    if (::testing::Test::HasFailure()) {
      return;
    }
  }
  // The generator must reach the accepting side too, or the property says nothing.
  EXPECT_GT(accepted, 1000);
}

} // namespace
} // namespace kivaro::relay
