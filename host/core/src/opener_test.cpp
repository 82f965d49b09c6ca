#include "kivaro/opener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kivaro {
namespace {

TEST(OpenerScope, AdmitsHttpsTelAndMailtoOnly) {
  const struct {
    std::string_view address;
    bool admitted;
  } cases[] = {
      {"https://fibrenet.zarvion.net/", true},
      {"https://wa.me/254700000000?text=Hello", true},
      {"HTTPS://EXAMPLE.COM", true},
      {"tel:+254700000000", true},
      {"TEL:0700000000", true},
      {"mailto:help@fibrenet.zarvion.net", true},
      {"http://fibrenet.zarvion.net/", false},
      {"http://127.0.0.1:8787/#/pay", false},
      {"kivaro://localhost/index.html#/pay", false},
      {"https:example.com", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"data:text/html,hi", false},
      {"ftp://example.com", false},
      {"sms:0700000000", false},
      {" https://example.com", false},
      {"httpsx://example.com", false},
      {"", false},
      {"https", false},
  };
  for (const auto& entry : cases) {
    EXPECT_EQ(opener_admits(entry.address), entry.admitted) << entry.address;
  }
}

TEST(OpenerScope, OnlyAdmittedAddressesReachTheSystem) {
  std::vector<std::string> handed_over;
  const SystemOpener recording = [&handed_over](const std::string& address) {
    handed_over.push_back(address);
    return std::optional<std::string>{};
  };
  EXPECT_EQ(open_in_scope("tel:+254700000000", recording), std::nullopt);
  EXPECT_EQ(open_in_scope("http://example.com/", recording), "refused");
  EXPECT_EQ(open_in_scope("file:///etc/passwd", recording), "refused");
  EXPECT_EQ(handed_over, std::vector<std::string>{"tel:+254700000000"});

  const SystemOpener failing = [](const std::string&) {
    return std::optional<std::string>{"no handler"};
  };
  EXPECT_EQ(open_in_scope("https://example.com/", failing), "no handler");
}

} // namespace
} // namespace kivaro
