#include "start_request.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kivaro::win32 {
namespace {

TEST(StartRequest, ReadsTheCommandLine) {
  const struct {
    std::vector<std::wstring> arguments;
    StartRequest request;
  } cases[] = {
      {{}, {}},
      {{L"--remind"}, {.remind = true, .screen = {}}},
      {{L"--open", L"renew"}, {.remind = false, .screen = "renew"}},
      {{L"--open", L"bundles"}, {.remind = false, .screen = "bundles"}},
      // Without a name: home.
      {{L"--open"}, {.remind = false, .screen = "home"}},
      // Any name is carried; the list decides where it leads (home for these).
      {{L"--open", L"javascript:alert(1)"}, {.remind = false, .screen = "javascript:alert(1)"}},
      {{L"--open", L"b\u00FCndles"}, {.remind = false, .screen = "b\xC3\xBCndles"}},
      {{L"--open", L"--remind"}, {.remind = false, .screen = "--remind"}},
      // What the program does not know is ignored, as the installer's own flags.
      {{L"/S", L"--relaunch", L"renew"}, {}},
  };
  for (const auto& row : cases) {
    EXPECT_EQ(start_request(row.arguments), row.request)
        << testing::PrintToString(row.arguments.size()) << " arguments";
  }
}

} // namespace
} // namespace kivaro::win32
