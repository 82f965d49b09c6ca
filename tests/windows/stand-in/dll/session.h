// One environment's link to the driver, and the thread that created the environment:
// everything the driver sends is handed to that thread through a hidden message
// window and runs from its message loop, in the order received. Handlers run under
// a watch: the named event "Local\KivaroStandInHandlerRunning" is set while one
// runs, and a message loop run inside a handler is reported as a violation, since
// the web view supports no nested loop inside its handlers.
#pragma once

#include "driver_connection.h"

#include <windows.h>

#include <nlohmann/json.hpp>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace kivaro::stand_in {

class Session : public std::enable_shared_from_this<Session> {
public:
  using Json = nlohmann::json;
  using Listener = std::function<void(const Json& message)>;

  // On the thread that creates the environment; null when the driver cannot be
  // reached or the hidden window cannot be made.
  static std::shared_ptr<Session> start(unsigned short port, const std::wstring& data_folder);

  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  ~Session();

  void send(const Json& message);
  // Keeps a call the program made, for the tests to see.
  void record(const std::string& call, Json detail);
  void violation(const std::string& what);
  void report_strings();

  // From any thread: `work` runs later on the environment's thread, from its loop.
  void post(std::function<void()> work);
  // On the environment's thread, inside posted work: runs one of the program's
  // handlers (completion or event) under the watch.
  void run_handler(const std::function<void()>& handler);

  // Numbers a call whose answer comes back under the same number; `answered` runs
  // from the loop when it does.
  int expect_answer(std::function<void(const Json& answer)> answered);
  // Receives everything else the driver sends (documents, events, frames).
  void listen(Listener listener) { listener_ = std::move(listener); }

private:
  Session() = default;
  static LRESULT CALLBACK receive_message(HWND window, UINT message, WPARAM w, LPARAM l);
  void run_posted();
  void route(const Json& message);

  HWND window_ = nullptr;
  HANDLE handler_running_ = nullptr;
  std::mutex mutex_;
  std::deque<std::function<void()>> posted_;
  bool deferred_ = false;
  int handler_depth_ = 0;
  bool loop_reported_ = false;
  int next_call_ = 1;
  std::map<int, std::function<void(const Json&)>> awaited_;
  Listener listener_;
  // Last: its reader thread posts to the window, so it ends first.
  std::unique_ptr<DriverConnection> connection_;

  friend LRESULT CALLBACK watch_message_retrieval(int code, WPARAM w, LPARAM l);
};

} // namespace kivaro::stand_in
