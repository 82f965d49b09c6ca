// What the stand-in's tests share: a window of their own, a web view in it made
// through the loader's functions as kivaro.exe makes its own, pages served from a
// table through WebResourceRequested, bounded waits that keep the thread's message
// loop running, and the driver's test hooks.
#pragma once

#include "kivaro/win32/event_handler.h"

#include <windows.h>

#include <WebView2.h>
#include <wrl/client.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace kivaro::stand_in::testing {

using kivaro::win32::event_handler;
using Microsoft::WRL::ComPtr;

inline constexpr const wchar_t* site = L"http://stand-in.test/";

// Runs the thread's message loop until `done` or until `limit` has passed; says
// whether `done` came true.
bool run_loop_until(const std::function<bool()>& done,
                    std::chrono::milliseconds limit = std::chrono::seconds(20));
// Runs the loop for `duration`, for tests that something does not happen.
void run_loop_for(std::chrono::milliseconds duration);

std::wstring take(LPWSTR text); // frees a string the web view handed out

// Asks the driver for a test hook ({"hook": ..., ...}) over a connection of its own,
// running the loop meanwhile; the hook's result as JSON text, empty on failure.
std::string ask_driver(const std::string& request_json);

class TestWindow {
public:
  TestWindow();
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;
  ~TestWindow();
  HWND handle() const { return window_; }
  void destroy();

private:
  HWND window_ = nullptr;
};

class TestView {
public:
  // Pages by path under `site` ("302 <address>" redirects); a request for a path
  // not in the table is left to the network.
  using Pages = std::map<std::wstring, std::string>;

  TestView();
  TestView(const TestView&) = delete;
  TestView& operator=(const TestView&) = delete;
  ~TestView();

  // Environment, controller and view; false if any failed within the time limit.
  bool create();
  void serve(Pages pages);
  // Navigates to `path` under `site` and waits for its NavigationCompleted.
  bool load(const std::wstring& path);
  // The page's messages, as JSON, in order.
  const std::vector<std::wstring>& messages() const { return messages_; }
  bool wait_for_message(const std::wstring& json);

  TestWindow window;
  ComPtr<ICoreWebView2Environment> environment;
  ComPtr<ICoreWebView2Controller> controller;
  ComPtr<ICoreWebView2_22> view;
  std::vector<std::wstring> requested; // every address WebResourceRequested saw
  int completed_navigations = 0;
  bool last_navigation_succeeded = false;

private:
  Pages pages_;
  std::vector<std::wstring> messages_;
};

} // namespace kivaro::stand_in::testing
