/*
 * Tries bubblewrap once and switches the web view's sandbox on if the trial succeeds. SandboxCheck
 * runs the trial on its own thread, which writes the outcome to refusal_; reading it joins the
 * thread first, so the text is complete and no longer being written. An empty text means the
 * sandbox can run, and anything else is the reason printed when it stays off.
 */
#include "web_sandbox.h"

#include "gobject_handle.h"

#include <cstdio>
#include <string>

namespace kivaro::gtk {

namespace {

// Where the web view library runs bubblewrap from, as its distribution builds it.
constexpr const char* bubblewrap = "/usr/bin/bwrap";

// Whether bubblewrap can make every namespace a web process gets, tried on /bin/true;
// the reason when it cannot.
std::string sandbox_refusal() {
  if (g_file_test(bubblewrap, G_FILE_TEST_IS_EXECUTABLE) == FALSE) {
    return std::string{bubblewrap} + " is missing (package bubblewrap)";
  }
  const char* arguments[] = {
      bubblewrap,  "--unshare-all", "--die-with-parent", "--ro-bind", "/", "/",
      "/bin/true", nullptr};
  GError* raw_error = nullptr;
  OwnedText error_output;
  gchar* raw_error_output = nullptr;
  gint wait_status = 0;
  const gboolean ran =
      g_spawn_sync(nullptr, const_cast<gchar**>(arguments), nullptr, G_SPAWN_STDOUT_TO_DEV_NULL,
                   nullptr, nullptr, nullptr, &raw_error_output, &wait_status, &raw_error);
  error_output.reset(raw_error_output);
  const ErrorHandle error{raw_error};
  if (ran == FALSE) {
    return error ? error->message : "bubblewrap did not run";
  }
  // Bubblewrap can start and still fail; its own error output then becomes the reason, without
  // trailing line ends.
  if (g_spawn_check_wait_status(wait_status, nullptr) == FALSE) {
    std::string said = error_output ? error_output.get() : "";
    while (!said.empty() && (said.back() == '\n' || said.back() == '\r')) {
      said.pop_back();
    }
    return said.empty() ? "bubblewrap cannot make its namespaces" : said;
  }
  return {};
}

} // namespace

SandboxCheck::SandboxCheck() : check_([this] { refusal_ = sandbox_refusal(); }) {}

std::string SandboxCheck::refusal() {
  // A joined thread is no longer joinable, so a second call skips the join, which would throw, and
  // returns the same answer.
  if (check_.joinable()) {
    check_.join();
  }
  return refusal_;
}

void sandbox_web_processes(WebKitWebContext* web_context, SandboxCheck& check) {
  const std::string refusal = check.refusal();
  if (!refusal.empty()) {
    std::fprintf(stderr, "kivaro: the web view runs without its sandbox here: %s\n",
                 refusal.c_str());
    return;
  }
  webkit_web_context_set_sandbox_enabled(web_context, TRUE);
}

} // namespace kivaro::gtk
