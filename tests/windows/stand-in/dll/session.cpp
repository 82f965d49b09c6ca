/*
 * Carries messages between the driver and the environment's thread. The connection's reader turns
 * a line into queued work and a window message; that thread's loop then drains the queue in order,
 * and routing passes an answer to the callback awaiting its number, or another message to the
 * listener. A depth count and a per-thread session pointer mark a running handler: the retrieval
 * hook reads the pointer to catch nested loops, and draining stops while the count is above zero.
 */
#include "session.h"

#include "handed_out_strings.h"
#include "own_windows.h"

#include "kivaro/win32/text.h"

#include <utility>

namespace kivaro::stand_in {

namespace {

constexpr UINT run_posted_message = WM_APP + 1;
constexpr const wchar_t* window_class = L"KivaroStandInSession";

// The session whose handler runs on this thread now, if any.
thread_local Session* handler_session = nullptr;

// One hook per thread, for the life of the thread: it sees every message a loop
// takes off the queue, and only looks further while a handler runs.
struct RetrievalWatch {
  HHOOK hook = nullptr;
  RetrievalWatch(const RetrievalWatch&) = delete;
  RetrievalWatch& operator=(const RetrievalWatch&) = delete;
  explicit RetrievalWatch(HOOKPROC procedure)
      : hook(SetWindowsHookExW(WH_GETMESSAGE, procedure, nullptr, GetCurrentThreadId())) {}
  ~RetrievalWatch() {
    if (hook != nullptr) {
      UnhookWindowsHookEx(hook);
    }
  }
};

} // namespace

LRESULT CALLBACK watch_message_retrieval(int code, WPARAM w, LPARAM l) {
  Session* session = handler_session;
  // A peek that leaves the message queued does not count, and one report covers the whole
  // outermost handler, however many messages its loop takes.
  if (code >= 0 && w == PM_REMOVE && session != nullptr && !session->loop_reported_) {
    session->loop_reported_ = true;
    const auto* message = reinterpret_cast<const MSG*>(l);
    session->violation("a message loop ran inside a handler (it took message " +
                       std::to_string(message->message) + ")");
  }
  return CallNextHookEx(nullptr, code, w, l);
}

std::shared_ptr<Session> Session::start(unsigned short port, const std::wstring& data_folder) {
  thread_local const RetrievalWatch watch{&watch_message_retrieval};
  if (watch.hook == nullptr ||
      !register_own_window_class(window_class, &Session::receive_message, nullptr)) {
    return nullptr;
  }
  std::shared_ptr<Session> session{new Session()};
  session->window_ = CreateWindowExW(0, window_class, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                     own_module(), nullptr);
  if (session->window_ == nullptr) {
    return nullptr;
  }
  // Messages sent while CreateWindowExW runs come before this pointer is set; receive_message
  // finds null then and leaves them to DefWindowProcW.
  SetWindowLongPtrW(session->window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(session.get()));
  session->handler_running_ =
      CreateEventW(nullptr, TRUE, FALSE, L"Local\\KivaroStandInHandlerRunning");
  Session* raw = session.get();
  // This runs on the connection's reader thread, so it uses nothing of the session but post. It
  // holds a plain pointer: a shared one would make the session own itself through its connection.
  session->connection_ = DriverConnection::connect(port, [raw](std::string line, bool ended) {
    if (ended) {
      raw->post([raw] { raw->route(Json{{"type", "driverGone"}}); });
      return;
    }
    Json message = Json::parse(line, nullptr, false);
    if (message.is_discarded() || !message.is_object()) {
      return;
    }
    raw->post([raw, message = std::move(message)] { raw->route(message); });
  });
  if (!session->connection_) {
    return nullptr;
  }
  session->send({{"type", "hello"},
                 {"process", GetCurrentProcessId()},
                 {"userDataFolder", win32::utf8(data_folder)}});
  return session;
}

Session::~Session() {
  connection_.reset();
  if (window_ != nullptr) {
    DestroyWindow(window_);
  }
  if (handler_running_ != nullptr) {
    CloseHandle(handler_running_);
  }
}

void Session::send(const Json& message) {
  if (connection_) {
    // Invalid UTF-8 is replaced, where the default would throw.
    connection_->send(message.dump(-1, ' ', false, Json::error_handler_t::replace));
  }
}

void Session::record(const std::string& call, Json detail) {
  send({{"type", "record"}, {"call", call}, {"detail", std::move(detail)}});
}

void Session::violation(const std::string& what) {
  send({{"type", "violation"}, {"what", what}});
}

void Session::report_strings() {
  const StringsReport report = strings_report();
  send({{"type", "strings"},
        {"handedOut", report.handed_out},
        {"freed", report.freed},
        {"outstanding", report.outstanding}});
}

void Session::post(std::function<void()> work) {
  const std::lock_guard lock{mutex_};
  posted_.push_back(std::move(work));
  // Each item posts a message of its own, but the first one taken drains the queue, so later ones
  // may find it empty.
  PostMessageW(window_, run_posted_message, 0, 0);
}

LRESULT CALLBACK Session::receive_message(HWND window, UINT message, WPARAM w, LPARAM l) {
  auto* session = reinterpret_cast<Session*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (message == run_posted_message && session != nullptr) {
    session->run_posted();
    return 0;
  }
  return DefWindowProcW(window, message, w, l);
}

// Runs everything posted so far, one at a time. A message taken by a loop nested in
// a handler runs nothing: the work waits until the handler has returned.
void Session::run_posted() {
  // Work may release the last outside reference; this one keeps the members used below valid until
  // the loop ends.
  const std::shared_ptr<Session> kept = shared_from_this();
  while (true) {
    if (handler_depth_ > 0) {
      deferred_ = true;
      return;
    }
    std::function<void()> work;
    {
      // The lock ends before the work starts, so work can post more without a deadlock.
      const std::lock_guard lock{mutex_};
      if (posted_.empty()) {
        return;
      }
      work = std::move(posted_.front());
      posted_.pop_front();
    }
    work();
  }
}

void Session::run_handler(const std::function<void()>& handler) {
  Session* outer = handler_session;
  if (handler_depth_++ == 0) {
    loop_reported_ = false;
    SetEvent(handler_running_);
  }
  handler_session = this;
  handler();
  handler_session = outer;
  // Messages swallowed by a nested loop are made up for by a single new one, since run_posted
  // drains whatever has gathered.
  if (--handler_depth_ == 0) {
    ResetEvent(handler_running_);
    if (deferred_) {
      deferred_ = false;
      PostMessageW(window_, run_posted_message, 0, 0);
    }
  }
}

int Session::expect_answer(std::function<void(const Json& answer)> answered) {
  const int call = next_call_++;
  awaited_[call] = std::move(answered);
  return call;
}

void Session::route(const Json& message) {
  const std::string type = message.value("type", "");
  if (type == "viewCreated" || type == "scriptAdded" || type == "scriptExecuted") {
    // Numbers start at 1, so an answer without a call number reads as 0 and is dropped.
    const auto found = awaited_.find(message.value("call", 0));
    if (found == awaited_.end()) {
      return;
    }
    // Taken out of the map first, so the callback may register further calls and a repeated answer
    // finds nothing.
    auto answered = std::move(found->second);
    awaited_.erase(found);
    answered(message);
    return;
  }
  if (listener_) {
    listener_(message);
  }
}

} // namespace kivaro::stand_in
