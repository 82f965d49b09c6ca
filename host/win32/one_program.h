// One Kivaro at a time for each user: the first start holds a named mutex for as long as
// its window is open; a later start finds that window by its class, hands it the screen
// it was asked for, lets it come to the front and ends.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>

namespace kivaro::win32 {

// The mutex's name: in the session's own namespace ("Local\"), because each signed-in
// session (another user switched to, a remote desktop) has a desktop of its own where a
// window of another session could not be brought forward; and with the user's security
// identifier, because a second user in the same session (Run as) has a data folder of
// its own and so a Kivaro of its own.
std::wstring program_mutex_name();

class OneProgram {
public:
  // Whether this start is the one program: holding the mutex, or having waited for a
  // running program that showed no window and never let go. Otherwise the running window
  // was given `screen` (empty: none, it only comes to the front) and this start ends.
  static OneProgram claim(std::string_view screen);

  bool first() const { return first_; }

  // A program that has closed its window lets go, so that a start made meanwhile (the
  // update's installer starts the new version) becomes the one program.
  void release();

private:
  struct MutexRelease {
    void operator()(HANDLE mutex) const;
  };
  OneProgram(std::unique_ptr<void, MutexRelease> mutex, bool first)
      : mutex_(std::move(mutex)), first_(first) {}

  std::unique_ptr<void, MutexRelease> mutex_;
  bool first_;
};

} // namespace kivaro::win32
