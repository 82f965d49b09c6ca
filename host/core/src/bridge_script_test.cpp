/*
 * Runs the finished bridge script in node once for each transport and expects the same harness to
 * pass both times. The script goes through a temporary file, and the harness's exit status decides
 * the result, with its output shown on failure.
 */
#include "kivaro/bridge_script.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace kivaro {
namespace {

// Closes the pipe if reading is cut short by an exception; the normal path closes it by hand to
// get the exit status.
struct ProcessClose {
  void operator()(std::FILE* pipe) const { static_cast<void>(pclose(pipe)); }
};

// Runs the script in node with a stand-in for the web view's messaging; the harness
// checks what the page sees. Returns its output and exit status.
std::pair<std::string, int> run_in_harness(std::string_view transport, const std::string& script) {
  // The transport's name is part of the file name, so the two cases write different files.
  const auto file =
      std::filesystem::temp_directory_path() / ("kivaro-bridge-" + std::string{transport} + ".js");
  // The stream is a temporary that closes at the end of this statement, so the script is written
  // out before node starts.
  std::ofstream{file} << script;
  const std::string command = std::string{KIVARO_TEST_NODE} + " " + KIVARO_BRIDGE_HARNESS + " " +
                              std::string{transport} + " " + file.string() + " 2>&1";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    return {"cannot start node", -1};
  }
  std::unique_ptr<std::FILE, ProcessClose> owned{pipe};
  std::string output;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
    output += buffer;
  }
  // Released first, because the deleter would otherwise close the same pipe a second time.
  const int status = pclose(owned.release());
  std::filesystem::remove(file);
  return {output, status};
}

TEST(BridgeScript, EachTransportGivesThePageTheSameBridge) {
  // The page origins differ in scheme as well, kivaro and http, so both forms of the page's own
  // scheme pass through the script.
  const struct {
    std::string_view transport_name;
    std::string transport;
    std::string_view page_origin;
  } cases[] = {
      {"reply-channel", reply_channel_transport("kivaro"), "kivaro://localhost/"},
      {"numbered", std::string{numbered_message_transport()}, "http://kivaro.localhost/"},
  };
  for (const auto& entry : cases) {
    const std::string script = bridge_script(entry.transport, entry.page_origin);
    const auto [output, status] = run_in_harness(entry.transport_name, script);
    EXPECT_EQ(status, 0) << entry.transport_name << ":\n" << output;
  }
}

} // namespace
} // namespace kivaro
