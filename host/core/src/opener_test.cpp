#include "kivaro/opener.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace kivaro
