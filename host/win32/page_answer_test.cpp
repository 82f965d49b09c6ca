// What the host answers for the page origin: never nothing, so no request for the page
// origin ever goes on to the network.
#include "page_answer.h"

#include "kivaro/assets.h"

#include <gtest/gtest.h>

#include <array>

namespace kivaro::win32 {
namespace {

// The policy is a short fixed text, so that the tests can search the header lines for exactly this
// value.
ApplicationContext context_with(AssetTable assets) {
  return ApplicationContext{.window = config::main_window,
                            .assets = assets,
                            .policy = "default-src 'self'",
                            .icon_png = {}};
}

// Runs a table of addresses against the real embedded assets. An unknown path still gives 200:
// "/no-such-file.js?x=1#y" is answered with the start page, which is why its row expects HTML and
// the policy although the name ends in .js.
TEST(PageAnswer, AnswersEveryRequestWithAFileOrAnErrorStatus) {
  const ApplicationContext context = context_with(embedded_assets());
  const struct {
    std::string_view address;
    int status;
    std::wstring_view type;
    bool policy;
  } cases[] = {
      {"http://kivaro.localhost/", 200, L"Content-Type: text/html", true},
      {"http://kivaro.localhost/no-such-file.js?x=1#y", 200, L"Content-Type: text/html", true},
      {"http://kivaro.localhost/app.css", 200, L"Content-Type: text/css", false},
      {"http://kivaro.localhost/app.js", 200, L"Content-Type: text/javascript", false},
      // Addresses the filter may let through that name no file of the page origin.
      {"http://kivaro.localhost", 404, L"Content-Type: text/plain", false},
      {"http://kivaro.localhost:8080/app.js", 404, L"Content-Type: text/plain", false},
      {"http://kivaro.localhost.example/app.js", 404, L"Content-Type: text/plain", false},
      {"", 404, L"Content-Type: text/plain", false},
  };
  for (const auto& entry : cases) {
    const PageAnswer answer = page_answer(entry.address, context);
    EXPECT_EQ(answer.status, entry.status) << entry.address;
    // Only the beginning is compared, so a charset may follow the type.
    EXPECT_TRUE(answer.headers.starts_with(entry.type)) << entry.address;
    // Comparing the search result with the flag checks both directions: the HTML rows must carry
    // the policy, and the stylesheet, the script and the 404 rows must not.
    EXPECT_EQ(answer.headers.find(L"Content-Security-Policy: default-src 'self'") != std::wstring::npos,
              entry.policy)
        << entry.address;
    EXPECT_FALSE(answer.body.empty()) << entry.address;
    EXPECT_FALSE(answer.reason.empty()) << entry.address;
  }
}

// Two ways to have no readable start page: a table whose only entry holds bytes that do not
// unpack, and a table with no entry. The address itself is valid in both, so the result must be
// 500 and not 404.
TEST(PageAnswer, AFileThatCannotBeReadIsAFailure) {
  const std::array<unsigned char, 3> corrupt{0xff, 0x00, 0x13};
  const std::array<Asset, 1> damaged{Asset{.path = "/index.html", .compressed = corrupt}};
  const std::array<Asset, 0> empty{};
  for (const AssetTable table : {AssetTable{damaged}, AssetTable{empty}}) {
    const PageAnswer answer = page_answer("http://kivaro.localhost/", context_with(table));
    EXPECT_EQ(answer.status, 500);
    EXPECT_EQ(answer.reason, L"Internal Server Error");
  }
  EXPECT_EQ(failure_answer().status, 500);
}

} // namespace
} // namespace kivaro::win32
