#include "kivaro/back_script.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace kivaro {
namespace {

struct ProcessClose {
  void operator()(std::FILE* pipe) const { static_cast<void>(pclose(pipe)); }
};

std::filesystem::path written(const std::string& name, std::string_view script) {
  const auto file = std::filesystem::temp_directory_path() / name;
  std::ofstream{file} << script;
  return file;
}

// The harness runs both scripts in node against a stand-in document and checks what
// reaches the page's hook and what the web view may still act on.
TEST(BackScript, KeysAndTheMouseBackButtonReachThePagesHookOnly) {
  const auto keys = written("kivaro-back-keys.js", back_key_listener());
  const auto web_view = written("kivaro-back-web-view.js", browser_back_listener());
  const std::string command = std::string{KIVARO_TEST_NODE} + " " + KIVARO_BACK_HARNESS + " " +
                              keys.string() + " " + web_view.string() + " 2>&1";
  std::FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::unique_ptr<std::FILE, ProcessClose> owned{pipe};
  std::string output;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
    output += buffer;
  }
  const int status = pclose(owned.release());
  std::filesystem::remove(keys);
  std::filesystem::remove(web_view);
  EXPECT_EQ(status, 0) << output;
}

} // namespace
} // namespace kivaro
