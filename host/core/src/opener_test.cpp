#include "kivaro/opener.h"

#include <gtest/gtest.h>

#include <optional>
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

TEST(OpenerScope, MailtoCarriesOneAddressAndTelOnlyWhatADiallerTakes) {
  const struct {
    std::string_view address;
    std::optional<std::string_view> for_system; // nothing: refused
  } cases[] = {
      {"https://wa.me/254700000000?text=Hi&x=1#top", "https://wa.me/254700000000?text=Hi&x=1#top"},
      {"mailto:help@fibrenet.zarvion.net", "mailto:help@fibrenet.zarvion.net"},
      {"MAILTO:Help@Zarvion.net", "mailto:Help@Zarvion.net"},
      {"mailto:help@x.net?attach=/etc/passwd", "mailto:help@x.net%3Fattach%3D%2Fetc%2Fpasswd"},
      {"mailto:help@x.net&body=hi", "mailto:help@x.net%26body%3Dhi"},
      {"mailto:help@x.net,boss@x.net", "mailto:help@x.net%2Cboss@x.net"},
      {"mailto:help@x.net#frag", "mailto:help@x.net%23frag"},
      {"mailto:first.last+kivaro@x.net", "mailto:first.last+kivaro@x.net"},
      {"mailto:o'brien@x.net", "mailto:o'brien@x.net"},
      {"mailto:a%3Fb@x.net", "mailto:a%3Fb@x.net"},
      {"mailto:100%@x.net", "mailto:100%25@x.net"},
      {"mailto:a%2@x.net", "mailto:a%252@x.net"},
      {"mailto:a b@x.net", "mailto:a%20b@x.net"},
      {"mailto:\"a\\b\"@x.net", "mailto:%22a%5Cb%22@x.net"},
      {"mailto:msafiri@x.net\r\nBcc:y@z", "mailto:msafiri@x.net%0D%0ABcc:y@z"},
      {"mailto:s\xC3\xA9@x.net", "mailto:s%C3%A9@x.net"},
      {"mailto:", "mailto:"},
      {"tel:+254700000000", "tel:+254700000000"},
      {"TEL:0700000000", "tel:0700000000"},
      {"tel:0700 000 000", "tel:0700000000"},
      {"tel:+254 (700) 000-000", "tel:+254700000000"},
      {"tel:+254.700.000.000", "tel:+254700000000"},
      {"tel:0700%20000%20000", "tel:0700000000"},
      {"tel:*144#", "tel:*144%23"},
      {"tel:*144%23", "tel:*144%23"},
      {"tel:0700000000;ext=12", "tel:0700000000"},
      {"tel:0700000000?body=x", "tel:0700000000"},
      {"tel:+254+700", "tel:+254700"},
      {"tel:0700-CALL-NOW", "tel:0700"},
      {"tel:", std::nullopt},
      {"tel:call us", std::nullopt},
      {"tel:;ext=12", std::nullopt},
  };
  for (const auto& entry : cases) {
    EXPECT_EQ(address_for_system(entry.address), entry.for_system) << entry.address;
  }
}

TEST(OpenerScope, HttpsIsRebuiltFromItsParsedParts) {
  const std::string longest = "https://x.net/" + std::string(2048 - 14, 'a');
  const struct {
    std::string address;
    std::optional<std::string> for_system; // nothing: refused
  } cases[] = {
      {"https://fibrenet.zarvion.net/", "https://fibrenet.zarvion.net/"},
      {"HTTPS://EXAMPLE.COM", "https://example.com/"},
      {"https://Example.com:443/a", "https://example.com/a"},
      {"https://example.com:0443/a", "https://example.com/a"},
      {"https://example.com:8443/a", "https://example.com:8443/a"},
      {"https://example.com:/a", "https://example.com/a"},
      {"https://example.com?q=1", "https://example.com/?q=1"},
      {"https://example.com#top", "https://example.com/#top"},
      {"https://[2001:DB8::1]:8443/x", "https://[2001:db8::1]:8443/x"},
      {"https://wa.me/254700000000?text=Habari%20yako", "https://wa.me/254700000000?text=Habari%20yako"},
      {"https://wa.me/254?text=Habari yako", "https://wa.me/254?text=Habari%20yako"},
      {"https://x.net/caf\xC3\xA9", "https://x.net/caf%C3%A9"},
      {"https://x.net/100%", "https://x.net/100%25"},
      {"https://x.net/a%2", "https://x.net/a%252"},
      {"https://x.net/\"<>^`{|}", "https://x.net/%22%3C%3E%5E%60%7B%7C%7D"},
      {"https://x.net/a#b#c", "https://x.net/a#b%23c"},
      {"https://x.net/a?b?c#d?e", "https://x.net/a?b?c#d?e"},
      // What follows a backslash is path, as a browser reads it: the host stays x.net.
      {"https://x.net\\@evil.example/", "https://x.net/%5C@evil.example/"},
      {longest, longest},
      {longest + "a", std::nullopt},
      {"https://user:secret@x.net/", std::nullopt},
      {"https://x.net@evil.example/", std::nullopt},
      {"https://@x.net/", std::nullopt},
      {"https://x.net/a\tb", std::nullopt},
      {"https://x.net/a\r\nb", std::nullopt},
      {std::string("https://x.net/a\0b", 17), std::nullopt},
      {"https://x.net/a\x7F", std::nullopt},
      {"https://x.\nnet/", std::nullopt},
      {"https://", std::nullopt},
      {"https:///x.net", std::nullopt},
      {"https://:443/", std::nullopt},
      {"https://x.net:65536/", std::nullopt},
      {"https://x.net:0/", std::nullopt},
      {"https://x.net:+443/", std::nullopt},
      {"https://x.net:44a/", std::nullopt},
      {"https://ex%61mple.com/", std::nullopt},
      {"https://b\xC3\xBC" "cher.example/", std::nullopt},
      {"https://x net/", std::nullopt},
      {"https://[::1/", std::nullopt},
      {"https://[::g]/", std::nullopt},
  };
  for (const auto& entry : cases) {
    EXPECT_EQ(address_for_system(entry.address), entry.for_system) << entry.address;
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
  EXPECT_EQ(open_in_scope("tel:call us", recording), "refused");
  EXPECT_EQ(open_in_scope("mailto:a@x.net?subject=Hi", recording), std::nullopt);
  EXPECT_EQ(open_in_scope("https://user@x.net/", recording), "refused");
  EXPECT_EQ(open_in_scope("HTTPS://X.net/a b", recording), std::nullopt);
  EXPECT_EQ(handed_over,
            (std::vector<std::string>{"tel:+254700000000", "mailto:a@x.net%3Fsubject%3DHi",
                                      "https://x.net/a%20b"}));

  const SystemOpener failing = [](const std::string&) {
    return std::optional<std::string>{"no handler"};
  };
  EXPECT_EQ(open_in_scope("https://example.com/", failing), "no handler");
}

} // namespace
} // namespace kivaro
