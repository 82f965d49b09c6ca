// Hands work from any thread to the main thread, the window's, which owns the window,
// the web view and every reply to the page.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace kivaro::win32 {

// The window's message that runs the queued work.
inline constexpr UINT run_queued_work_message = WM_APP + 1;

class MainThreadQueue {
public:
  static std::shared_ptr<MainThreadQueue> for_window(HWND window);

  // From any thread. Work posted after the window is gone is dropped unrun.
  void post(std::function<void()> work);

  // On the window's thread, when the window receives run_queued_work_message.
  void run_queued();

  // On the window's thread, when the window is destroyed: queued work is dropped.
  void close();

private:
  explicit MainThreadQueue(HWND window) : window_(window) {}

  std::mutex mutex_;
  HWND window_;
  std::deque<std::function<void()>> queued_;
};

} // namespace kivaro::win32
