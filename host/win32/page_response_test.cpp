// What the host answers for the page origin: never nothing, so no request for the page
// origin ever goes on to the network.
#include "page_response.h"

#include "kivaro/assets.h"

#include <gtest/gtest.h>

#include <array>

namespace kivaro::win32 {
namespace {

// Fills the context with the given table and a recognisable policy; the icon stays empty because a
// page response does not use it.
ApplicationContext context_with(AssetTable assets) {
  return ApplicationContext{.window = config::main_window,
                            .assets = assets,
                            .policy = "default-src 'self'",
                            .icon_png = {}};
}

TEST(PageResponse, AnswersEveryRequestWithAFileOrAnErrorStatus) {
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
    const PageResponse response = page_response(entry.address, context);
    EXPECT_EQ(response.status, entry.status) << entry.address;
    EXPECT_TRUE(response.headers.starts_with(entry.type)) << entry.address;
    // True on the left means that the policy was found, so a row with false fails if the header
    // turns up where it does not belong.
    EXPECT_EQ(response.headers.find(L"Content-Security-Policy: default-src 'self'") != std::wstring::npos,
              entry.policy)
        << entry.address;
    // Error responses need a body and a reason as well, so these two checks hold for the 404 rows
    // too.
    EXPECT_FALSE(response.body.empty()) << entry.address;
    EXPECT_FALSE(response.reason.empty()) << entry.address;
  }
}

// The request is for the start page, the last resort for unknown paths, so nothing is left to fall
// back on when its bytes are corrupt or the table is empty. Both must end in the same 500.
TEST(PageResponse, AFileThatCannotBeReadIsAFailure) {
  const std::array<unsigned char, 3> corrupt{0xff, 0x00, 0x13};
  const std::array<Asset, 1> damaged{Asset{.path = "/index.html", .compressed = corrupt}};
  const std::array<Asset, 0> empty{};
  for (const AssetTable table : {AssetTable{damaged}, AssetTable{empty}}) {
    const PageResponse response = page_response("http://kivaro.localhost/", context_with(table));
    EXPECT_EQ(response.status, 500);
    EXPECT_EQ(response.reason, L"Internal Server Error");
  }
  // Called directly as well, because it takes no address and has to work without one.
  EXPECT_EQ(failure_response().status, 500);
}

} // namespace
} // namespace kivaro::win32
