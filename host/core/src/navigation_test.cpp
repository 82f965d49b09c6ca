/*
 * Runs decide_navigation over a table of addresses for two page origins, one with a custom scheme
 * and one with plain http. Each row gives the origin, the address and where it would open, along
 * with the decision expected.
 */
#include "kivaro/navigation.h"

#include <gtest/gtest.h>

namespace kivaro {
namespace {

using enum NavigationDecision;
using enum NavigationKind;

TEST(Navigation, StaysOnThePageOriginAndHandsAdmittedAddressesToTheOpener) {
  // The same address can fare differently by kind: the page's index.html is allowed in the view
  // but refused as a new window, because the opener does not admit its scheme. Scheme and host
  // must both match the origin: https on the page's own host goes to the opener, and a longer host
  // that merely begins with the page's host is refused.
  const struct {
    std::string_view origin;
    std::string_view address;
    NavigationKind kind;
    NavigationDecision decision;
  } cases[] = {
      {"kivaro://localhost/", "kivaro://localhost/index.html", in_view, allow},
      {"kivaro://localhost/", "kivaro://localhost/index.html#/pay", in_view, allow},
      {"kivaro://localhost/", "kivaro://localhost/index.html", new_window, refuse},
      {"kivaro://localhost/", "kivaro://elsewhere/index.html", in_view, refuse},
      {"kivaro://localhost/", "https://fibrenet.zarvion.net/help", in_view, hand_to_opener},
      {"kivaro://localhost/", "https://wa.me/254700000005?", new_window, hand_to_opener},
      {"kivaro://localhost/", "tel:+254700000000", in_view, hand_to_opener},
      {"kivaro://localhost/", "mailto:help@zarvion.net", new_window, hand_to_opener},
      {"kivaro://localhost/", "http://127.0.0.1:8787/navigate", in_view, refuse},
      {"kivaro://localhost/", "http://fibrenet.zarvion.net/", new_window, refuse},
      {"kivaro://localhost/", "file:///etc/passwd", in_view, refuse},
      {"kivaro://localhost/", "javascript:alert(1)", in_view, refuse},
      {"kivaro://localhost/", "data:text/html,<p>hi</p>", in_view, refuse},
      {"kivaro://localhost/", "about:blank", in_view, refuse},
      {"kivaro://localhost/", "", in_view, refuse},
      {"http://kivaro.localhost/", "http://kivaro.localhost/index.html", in_view, allow},
      {"http://kivaro.localhost/", "http://kivaro.localhost/index.html", new_window, refuse},
      {"http://kivaro.localhost/", "http://kivaro.localhost.evil.example/", in_view, refuse},
      {"http://kivaro.localhost/", "https://kivaro.localhost/index.html", in_view, hand_to_opener},
      {"http://kivaro.localhost/", "kivaro://localhost/index.html", in_view, refuse},
  };
  for (const auto& entry : cases) {
    // The kind is printed as well, since some addresses appear in the table once for each kind.
    EXPECT_EQ(decide_navigation(entry.address, entry.origin, entry.kind), entry.decision)
        << entry.address << (entry.kind == new_window ? " in a new window" : " in the view");
  }
}

} // namespace
} // namespace kivaro
