/*
 * Keeps a thread's message loop running around a web view, so tests can wait for asynchronous
 * answers on the thread that has to deliver them. The waits go through run_loop_until with a
 * condition that a callback or a worker thread makes true. A TestView is used in order: create()
 * fills environment, controller and view and registers the handlers, serve() installs the page
 * table, and load() navigates. The handlers run on the looping thread and write plain members,
 * which tests then read without locks.
 */
#include "test_view.h"

#include "kivaro/win32/text.h"

#include <shlwapi.h>
#include <winsock2.h>
#include <ws2tcpip.h>

#include <cstdlib>
#include <future>
#include <memory>
#include <utility>

namespace kivaro::stand_in::testing {

namespace {

constexpr const wchar_t* window_class = L"KivaroStandInTestWindow";

// One request, one line back; the connection is the hook's alone.
std::string exchange_line(unsigned short port, const std::string& request) {
  WSADATA data{};
  if (WSAStartup(MAKEWORD(2, 2), &data) != 0) {
    return {};
  }
  std::string answer;
  const SOCKET socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const std::string line = request + "\n";
  if (socket != INVALID_SOCKET &&
      connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
      send(socket, line.data(), static_cast<int>(line.size()), 0) ==
          static_cast<int>(line.size())) {
    char buffer[4096];
    int received = 0;
    // A reply can arrive in pieces, which are joined until a newline shows up; recv gives 0 when
    // the peer closes and a negative value on error, and both end the loop.
    while (answer.find('\n') == std::string::npos &&
           (received = recv(socket, buffer, sizeof buffer, 0)) > 0) {
      answer.append(buffer, static_cast<std::size_t>(received));
    }
  }
  if (socket != INVALID_SOCKET) {
    closesocket(socket);
  }
  WSACleanup();
  // Cuts at the newline, so "ok\nmore" gives "ok"; without one, find gives npos and substr returns
  // all that came.
  return answer.substr(0, answer.find('\n'));
}

} // namespace

// The condition is tested before the time, so one that already holds gives true even with a limit
// of zero.
bool run_loop_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      return false;
    }
    // Sleeps for at most 50 ms, since a condition such as ask_driver's future can come true
    // without any message: with 20000 ms left it waits 50, with 30 left it waits 30.
    MsgWaitForMultipleObjects(
        0, nullptr, FALSE, static_cast<DWORD>(std::min<long long>(left.count(), 50)), QS_ALLINPUT);
    MSG message{};
    // Empties the queue before waiting again, because the wait wakes for new input and not for
    // messages an earlier look left behind.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != FALSE) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  return true;
}

void run_loop_for(std::chrono::milliseconds duration) {
  run_loop_until([] { return false; }, duration);
}

std::wstring take(LPWSTR text) {
  // Owns the string until the return value has been built from it, so the free comes after the
  // copy; unique_ptr skips its deleter for null.
  const std::unique_ptr<wchar_t, decltype(&CoTaskMemFree)> owned{text, &CoTaskMemFree};
  return text == nullptr ? std::wstring{} : std::wstring{text};
}

std::string ask_driver(const std::string& request_json) {
  const char* port = std::getenv("KIVARO_STAND_IN_PORT");
  if (port == nullptr) {
    return {};
  }
  // The socket calls block, so they run on a thread of their own while this one dispatches
  // messages; std::async copies the arguments for it.
  auto answer = std::async(std::launch::async, exchange_line,
                           static_cast<unsigned short>(std::atoi(port)), request_json);
  run_loop_until(
      [&] { return answer.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; });
  return answer.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready ? answer.get()
                                                                                    : std::string{};
}

TestWindow::TestWindow() {
  WNDCLASSEXW description{};
  description.cbSize = sizeof description;
  description.lpfnWndProc = &DefWindowProcW;
  description.hInstance = GetModuleHandleW(nullptr);
  description.lpszClassName = window_class;
  RegisterClassExW(&description); // a second registration fails harmlessly
  window_ = CreateWindowExW(0, window_class, L"stand-in test", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480,
                            nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

TestWindow::~TestWindow() {
  destroy();
}

// Clearing the handle lets a test destroy the window early: the destructor's later call finds null
// and does nothing.
void TestWindow::destroy() {
  if (window_ != nullptr) {
    DestroyWindow(window_);
    window_ = nullptr;
  }
}

TestView::TestView() = default;

// Closes the controller while the members its handlers write to still exist. Members then go in
// reverse order of declaration, so the web view's objects are released before the window is
// destroyed.
TestView::~TestView() {
  if (controller) {
    controller->Close();
  }
}

bool TestView::create() {
  auto environment_created =
      event_handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
          IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
          [this](HRESULT, ICoreWebView2Environment* created) {
            // The ComPtr takes a reference, which keeps the object beyond this callback, and is
            // also what the wait below tests. If created is null, the wait runs to its limit and
            // create() returns false.
            environment = created;
            return S_OK;
          });
  if (FAILED(CreateCoreWebView2EnvironmentWithOptions(nullptr, L"C:\\stand-in-test", nullptr,
                                                      environment_created.Get())) ||
      !run_loop_until([this] { return environment != nullptr; })) {
    return false;
  }
  auto controller_created =
      event_handler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
          IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
          [this](HRESULT, ICoreWebView2Controller* created) {
            controller = created;
            return S_OK;
          });
  if (FAILED(
          environment->CreateCoreWebView2Controller(window.handle(), controller_created.Get())) ||
      !run_loop_until([this] { return controller != nullptr; })) {
    return false;
  }
  ComPtr<ICoreWebView2> base;
  // The filter call in serve() belongs to ICoreWebView2_22, so a runtime that lacks this interface
  // makes create() fail.
  if (FAILED(controller->get_CoreWebView2(&base)) ||
      FAILED(base->QueryInterface(IID_ICoreWebView2_22,
                                  reinterpret_cast<void**>(view.ReleaseAndGetAddressOf())))) {
    return false;
  }
  EventRegistrationToken token{};
  view->add_WebMessageReceived(
      event_handler<ICoreWebView2WebMessageReceivedEventHandler>(
          IID_ICoreWebView2WebMessageReceivedEventHandler,
          [this](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* arguments) {
            LPWSTR json = nullptr;
            const HRESULT result = arguments->get_WebMessageAsJson(&json);
            if (SUCCEEDED(result)) {
              messages_.push_back(take(json));
            }
            return S_OK;
          })
          .Get(),
      &token);
  view->add_NavigationCompleted(
      event_handler<ICoreWebView2NavigationCompletedEventHandler>(
          IID_ICoreWebView2NavigationCompletedEventHandler,
          [this](ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs* arguments) {
            BOOL success = FALSE;
            arguments->get_IsSuccess(&success);
            last_navigation_succeeded = success != FALSE;
            ++completed_navigations;
            return S_OK;
          })
          .Get(),
      &token);
  return true;
}

// Needs the view from create(). Each call adds another handler, so a second call would list each
// address twice in requested.
void TestView::serve(Pages pages) {
  pages_ = std::move(pages);
  view->AddWebResourceRequestedFilterWithRequestSourceKinds(
      (std::wstring{site} + L"*").c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL,
      COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_ALL);
  EventRegistrationToken token{};
  view->add_WebResourceRequested(
      event_handler<ICoreWebView2WebResourceRequestedEventHandler>(
          IID_ICoreWebView2WebResourceRequestedEventHandler,
          [this](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* arguments) {
            ComPtr<ICoreWebView2WebResourceRequest> request;
            if (FAILED(arguments->get_Request(&request))) {
              return E_FAIL;
            }
            LPWSTR uri = nullptr;
            const HRESULT got = request->get_Uri(&uri);
            if (FAILED(got)) {
              return got;
            }
            const std::wstring address = take(uri);
            requested.push_back(address);
            // The filter passes addresses that begin with site, so dropping its 21 characters
            // leaves the key: site followed by a.html looks up a.html, and site alone looks up the
            // empty path.
            const auto page = pages_.find(address.substr(std::wstring{site}.size()));
            if (page == pages_.end()) {
              return S_OK;
            }
            ComPtr<ICoreWebView2WebResourceResponse> response;
            // "302 <address>" in the table sends the page on to the address.
            if (page->second.rfind("302 ", 0) == 0) {
              const std::wstring location = L"Location: " + win32::wide(page->second.substr(4));
              const HRESULT made = environment->CreateWebResourceResponse(
                  nullptr, 302, L"Found", location.c_str(), &response);
              return FAILED(made) ? made : arguments->put_Response(response.Get());
            }
            ComPtr<IStream> body;
            // SHCreateMemStream copies the bytes and returns a stream already counted once; Attach
            // takes that reference over, where an assignment would add another.
            body.Attach(SHCreateMemStream(reinterpret_cast<const BYTE*>(page->second.data()),
                                          static_cast<UINT>(page->second.size())));
            const std::wstring headers = page->second.rfind("<", 0) == 0
                                             ? L"Content-Type: text/html"
                                             : L"Content-Type: text/plain";
            const HRESULT made = environment->CreateWebResourceResponse(body.Get(), 200, L"OK",
                                                                        headers.c_str(), &response);
            return FAILED(made) ? made : arguments->put_Response(response.Get());
          })
          .Get(),
      &token);
}

bool TestView::load(const std::wstring& path) {
  // Read before Navigate, so that a rise belongs to what follows: from 2 the wait ends at 3. True
  // says only that a navigation finished; last_navigation_succeeded tells how.
  const int before = completed_navigations;
  if (FAILED(view->Navigate((std::wstring{site} + path).c_str()))) {
    return false;
  }
  return run_loop_until([&] { return completed_navigations > before; });
}

// Searches from the first message each time, so one that came before the call counts. The match is
// on JSON text: a posted string hi needs its quotes.
bool TestView::wait_for_message(const std::wstring& json) {
  return run_loop_until([&] {
    for (const auto& message : messages_) {
      if (message == json) {
        return true;
      }
    }
    return false;
  });
}

} // namespace kivaro::stand_in::testing
