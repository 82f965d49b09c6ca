// The program's own update on Windows: the update check runs on a thread of its own once
// the window is shown, and a checked installer the customer chose runs, silently and for
// this user, once the window has gone.
#pragma once

#include "kivaro/program_log.h"
#include "kivaro/update_check.h"
#include "kivaro/update_command.h"

#include <mutex>
#include <optional>
#include <thread>

namespace kivaro::win32 {

class ProgramUpdate {
public:
  // Nothing starts before start(). The log must outlive the update.
  ProgramUpdate(update::Settings settings, ProgramLog& log);
  // Stops a check still running and waits for it (within about a second).
  ~ProgramUpdate();
  ProgramUpdate(const ProgramUpdate&) = delete;
  ProgramUpdate& operator=(const ProgramUpdate&) = delete;

  void start();

  // The update ready to install, if any. From any thread.
  [[nodiscard]] std::optional<UpdateOffer> offer() const;

  // Marks the ready update to be installed when the program ends; false when there is
  // none or its installer is no longer the one checked.
  bool choose_install();

  // Once the window has gone: starts the chosen installer, silently, asking it to start
  // the program again. Logs why when it cannot.
  void run_chosen_installer();

private:
  update::Settings settings_;
  ProgramLog& log_;
  mutable std::mutex mutex_;
  std::optional<update::ReadyUpdate> ready_;
  std::optional<update::ReadyUpdate> chosen_;
  std::jthread check_; // last: stopped and joined first
};

} // namespace kivaro::win32
