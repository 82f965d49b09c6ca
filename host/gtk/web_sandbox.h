// The web process sandbox: the web view's processes run inside bubblewrap, with no view
// of the user's files beyond the program's own folders, where the system lets it start.
#pragma once

#include <webkit2/webkit2.h>

#include <string>
#include <thread>

namespace kivaro::gtk {

// Finds out whether bubblewrap can make its namespaces here, by running it once on a
// thread of its own from the moment it is made: tens of milliseconds that the rest of
// the start (the display, the application) need not wait for.
class SandboxCheck {
public:
  SandboxCheck();
  SandboxCheck(const SandboxCheck&) = delete;
  SandboxCheck& operator=(const SandboxCheck&) = delete;
  ~SandboxCheck() = default; // waits for bubblewrap

  // Waits for the answer: the reason the sandbox cannot run, empty when it can.
  std::string refusal();

private:
  std::string refusal_;
  std::jthread check_; // last, so that it starts once the rest exists
};

// Turns the sandbox on for the context's web processes, before any of them starts,
// once the check has found that it can run. Where bubblewrap cannot make its namespaces
// (a container without user namespaces), the web view would show an empty window; then
// it says so once on the standard error stream and leaves the sandbox off.
void sandbox_web_processes(WebKitWebContext* web_context, SandboxCheck& check);

} // namespace kivaro::gtk
