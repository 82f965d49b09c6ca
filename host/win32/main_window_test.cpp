// The window as the system sizes and places it; needs a display (under wine, Xvfb).
#include "main_window.h"

#include "screen_hand_over.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <variant>
#include <vector>

namespace kivaro::win32 {
namespace {

// At namespace scope because MainWindow keeps a reference to its settings, which must outlive
// every window opened here.
constexpr config::WindowSettings settings = config::main_window;

// Records a failure and returns null when creation fails, so each test checks the pointer before
// using it. The window stays hidden, as show() is not called, yet it still receives its size and
// place messages.
std::unique_ptr<MainWindow> open_window(WindowEvents events = {}) {
  auto created = MainWindow::create(GetModuleHandleW(nullptr), settings, std::move(events));
  if (auto* failure = std::get_if<std::string>(&created)) {
    ADD_FAILURE() << *failure;
    return nullptr;
  }
  return std::move(std::get<std::unique_ptr<MainWindow>>(created));
}

// Uses the same rounding as the window's own sizing, so exact comparison works at any scale: 420
// logical pixels at 144 dpi are 420 * 144 / 96 = 630.
int scaled(int logical, HWND window) {
  return MulDiv(logical, static_cast<int>(GetDpiForWindow(window)), USER_DEFAULT_SCREEN_DPI);
}

// Runs the window's messages until `done` or a generous bound.
template <typename Done> void pump_until(Done done) {
  const ULONGLONG deadline = GetTickCount64() + 5000;
  MSG message{};
  while (!done() && GetTickCount64() < deadline) {
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != FALSE) {
      // WM_QUIT belongs to no window, so it could not be dispatched; it ends the wait early,
      // whatever `done` says.
      if (message.message == WM_QUIT) {
        return;
      }
      DispatchMessageW(&message);
    }
    // Yields between rounds instead of spinning while another thread or the system catches up.
    Sleep(10);
  }
}

TEST(MainWindow, OpensAtTheInnerSizeForTheMonitorsScaleCentredOnTheWorkArea) {
  const auto window = open_window();
  ASSERT_TRUE(window);
  const RECT client = window->client_area();
  EXPECT_EQ(client.right - client.left, scaled(420, window->handle()));
  EXPECT_EQ(client.bottom - client.top, scaled(860, window->handle()));

  RECT outer{};
  GetWindowRect(window->handle(), &outer);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(window->handle(), MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT& work = monitor.rcWork;
  // Halving an odd remainder leaves one pixel over: an outer width of 437 on a work area of 1920
  // gives gaps of 741 and 742.
  EXPECT_LE(std::abs((outer.left - work.left) - (work.right - outer.right)), 1);
  EXPECT_LE(std::abs((outer.top - work.top) - (work.bottom - outer.bottom)), 1);

  wchar_t title[32] = {};
  GetWindowTextW(window->handle(), title, 32);
  EXPECT_STREQ(title, L"Kivaro");
}

// Its child, the web view's window, is never painted over by the frame.
TEST(MainWindow, ClipsItsChildren) {
  const auto window = open_window();
  ASSERT_TRUE(window);
  // Read back from the live window, so this checks what the system holds, not the constant passed
  // at creation.
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(window->handle(), GWL_STYLE));
  EXPECT_EQ(style & WS_CLIPCHILDREN, static_cast<DWORD>(WS_CLIPCHILDREN));
  EXPECT_EQ(style & WS_OVERLAPPEDWINDOW, static_cast<DWORD>(WS_OVERLAPPEDWINDOW));
}

TEST(MainWindow, CannotBeMadeSmallerThanTheMinimumInnerSize) {
  const auto window = open_window();
  ASSERT_TRUE(window);
  // The 100 by 100 asked for is an outer size. The system sends WM_GETMINMAXINFO while handling
  // the call and raises the size to the minimum in the answer, so the client area can be measured
  // at once.
  SetWindowPos(window->handle(), nullptr, 0, 0, 100, 100, SWP_NOZORDER | SWP_NOMOVE);
  const RECT client = window->client_area();
  EXPECT_EQ(client.right - client.left, scaled(360, window->handle()));
  EXPECT_EQ(client.bottom - client.top, scaled(600, window->handle()));
}

TEST(MainWindow, ReportsItsSizeItsPlaceAndItsEnd) {
  int resized = 0;
  int moved = 0;
  bool destroyed = false;
  const auto window = open_window({
      .resized = [&](const RECT&) { ++resized; },
      .moved = [&] { ++moved; },
      .focused = {},
      .destroyed = [&] { destroyed = true; },
      .screen_asked = {},
  });
  ASSERT_TRUE(window);
  // A window's own thread gets these messages inside the call, so the counters are up to date
  // without pumping.
  SetWindowPos(window->handle(), nullptr, 0, 0, 800, 900, SWP_NOZORDER | SWP_NOMOVE);
  EXPECT_GT(resized, 0);
  // Creating and centring the window may already have been reported, so the move is measured
  // against these counts rather than zero.
  const int moves_before = moved;
  const int sizes_before = resized;
  // SWP_NOSIZE makes the two zero sizes ignored; only the position changes.
  SetWindowPos(window->handle(), nullptr, 40, 30, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
  EXPECT_GT(moved, moves_before) << "a move alone is reported";
  EXPECT_EQ(resized, sizes_before);
  DestroyWindow(window->handle());
  EXPECT_TRUE(destroyed);
  MSG quit{};
  // The filter picks out the quit message that WM_DESTROY posted, and PM_REMOVE takes it off this
  // thread's queue.
  EXPECT_NE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE), FALSE);
  EXPECT_EQ(quit.wParam, 0U) << "the program's exit status";
}

TEST(MainWindow, RunsWorkFromOtherThreadsOnItsOwnAndDropsItOnceDestroyed) {
  const auto window = open_window();
  ASSERT_TRUE(window);
  const DWORD window_thread = GetCurrentThreadId();
  int ran = 0;
  bool ran_on_window_thread = true;
  std::thread([queue = window->main_thread(), &ran, &ran_on_window_thread, window_thread] {
    for (int index = 0; index < 3; ++index) {
      queue->post([&] {
        ++ran;
        ran_on_window_thread = ran_on_window_thread && GetCurrentThreadId() == window_thread;
      });
    }
  }).join();
  // The thread was joined before any message was pumped, so all three pieces are queued by now and
  // the single message posted for the first one runs them together.
  pump_until([&] { return ran == 3; });
  EXPECT_EQ(ran, 3);
  EXPECT_TRUE(ran_on_window_thread);

  // This copy shares ownership of the queue, which therefore stays usable after the window is
  // destroyed.
  const auto queue = window->main_thread();
  DestroyWindow(window->handle());
  queue->post([&] { ++ran; });
  // The condition is never true; the pump stops at the WM_QUIT left by the destruction, after any
  // work message that had been posted before it.
  pump_until([] { return false; });
  EXPECT_EQ(ran, 3);
}

// Another start hands a screen's name over by WM_COPYDATA; the window takes only its own
// kind of message and reports the name on its own loop.
TEST(MainWindow, TakesAScreenHandedOverAndNothingElse) {
  // Declared before the window, so it is still alive for any callback made while the window is
  // torn down.
  std::vector<std::string> asked;
  const auto window = open_window({
      .resized = {},
      .moved = {},
      .focused = {},
      .destroyed = {},
      .screen_asked = [&](const std::string& name) { asked.push_back(name); },
  });
  ASSERT_TRUE(window);
  COPYDATASTRUCT renew = screen_hand_over("renew");
  // Sent on the window's own thread, so the answer comes straight back, while the name is still
  // waiting in the queue.
  EXPECT_EQ(SendMessageW(window->handle(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&renew)), TRUE);
  COPYDATASTRUCT foreign = renew;
  // Data and size stay the same, so only this tag can cause the refusal.
  foreign.dwData = 1;
  EXPECT_EQ(SendMessageW(window->handle(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&foreign)),
            FALSE);
  pump_until([&] { return !asked.empty(); });
  // Comparing the whole list also catches a name wrongly taken from the foreign message, which
  // would have been queued as a second entry.
  EXPECT_EQ(asked, std::vector<std::string>{"renew"});
}

} // namespace
} // namespace kivaro::win32
