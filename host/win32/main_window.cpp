#include "main_window.h"

#include "program_icon.h"
#include "screen_hand_over.h"
#include "title_bar_theme.h"

#include "kivaro/win32/text.h"

#include <utility>

namespace kivaro::win32 {

namespace {

// The web view's window is a child: the frame never paints over it.
constexpr DWORD window_style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr DWORD window_extended_style = 0;

// The outer size of a window whose client area is `size` logical pixels at `dpi`.
SIZE outer_size(config::Size size, UINT dpi) {
  RECT frame{0, 0, MulDiv(size.width, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI),
             MulDiv(size.height, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI)};
  AdjustWindowRectExForDpi(&frame, window_style, FALSE, window_extended_style, dpi);
  return {frame.right - frame.left, frame.bottom - frame.top};
}

} // namespace

std::optional<std::string> MainWindow::register_class(HINSTANCE instance) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = &MainWindow::receive;
  window_class.hInstance = instance;
  window_class.hIcon = program_icon(instance, SM_CXICON, SM_CYICON);
  window_class.hIconSm = program_icon(instance, SM_CXSMICON, SM_CYSMICON);
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  window_class.lpszClassName = main_window_class;
  // Registered once per process; a later window of the same class reuses it.
  if (RegisterClassExW(&window_class) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    return "the window class cannot be registered: " +
           describe_error(static_cast<long>(GetLastError()));
  }
  return std::nullopt;
}

std::variant<std::unique_ptr<MainWindow>, std::string>
MainWindow::create(HINSTANCE instance, const config::WindowSettings& settings,
                   WindowEvents events) {
  if (auto failure = register_class(instance)) {
    return *failure;
  }
  std::unique_ptr<MainWindow> window{new MainWindow(settings, std::move(events))};
  const std::wstring title = wide(settings.title);
  HWND handle = CreateWindowExW(window_extended_style, main_window_class, title.c_str(),
                                window_style, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, nullptr, nullptr, instance, window.get());
  if (handle == nullptr) {
    return "the window cannot be created: " + describe_error(static_cast<long>(GetLastError()));
  }
  window->main_thread_ = MainThreadQueue::for_window(handle);
  follow_apps_theme(handle);
  window->place_centred();
  return window;
}

MainWindow::~MainWindow() {
  if (window_ != nullptr && IsWindow(window_) != FALSE) {
    DestroyWindow(window_);
  }
}

RECT MainWindow::client_area() const {
  RECT area{};
  GetClientRect(window_, &area);
  return area;
}

void MainWindow::show() {
  ShowWindow(window_, SW_SHOWNORMAL);
  SetForegroundWindow(window_);
}

void MainWindow::bring_to_front() {
  if (IsIconic(window_) != FALSE) {
    ShowWindow(window_, SW_RESTORE);
  }
  // Allowed when the start that asked gave this process the right to (one_program.cpp);
  // otherwise the system flashes the window's button instead.
  SetForegroundWindow(window_);
}

void MainWindow::place_centred() {
  const SIZE size = outer_size(settings_.inner_size, GetDpiForWindow(window_));
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT& work = monitor.rcWork;
  // Not shrunk to fit: on a screen smaller than the window it overhangs evenly.
  const int left = work.left + (work.right - work.left - size.cx) / 2;
  const int top = work.top + (work.bottom - work.top - size.cy) / 2;
  SetWindowPos(window_, nullptr, left, top, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK MainWindow::receive(HWND window, UINT message, WPARAM w, LPARAM l) {
  // The window's first message carries the object it belongs to.
  if (message == WM_NCCREATE) {
    auto* self = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams);
    self->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) {
    return DefWindowProcW(window, message, w, l);
  }
  return self->handle_message(message, w, l);
}

LRESULT MainWindow::handle_message(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
  case WM_GETMINMAXINFO: {
    const SIZE minimum = outer_size(settings_.minimum_inner_size, GetDpiForWindow(window_));
    auto* limits = reinterpret_cast<MINMAXINFO*>(l);
    limits->ptMinTrackSize = {minimum.cx, minimum.cy};
    return 0;
  }
  case WM_DPICHANGED: {
    // The system proposes the same logical size at the new scale.
    const auto* proposed = reinterpret_cast<const RECT*>(l);
    SetWindowPos(window_, nullptr, proposed->left, proposed->top,
                 proposed->right - proposed->left, proposed->bottom - proposed->top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    return 0;
  }
  case WM_SIZE:
    if (events_.resized) {
      events_.resized(client_area());
    }
    return 0;
  case WM_MOVE:
    if (events_.moved) {
      events_.moved();
    }
    return 0;
  case WM_SETTINGCHANGE:
    if (is_colour_setting_change(l)) {
      follow_apps_theme(window_);
    }
    return DefWindowProcW(window_, message, w, l);
  case WM_SETFOCUS:
    if (events_.focused) {
      events_.focused();
    }
    return 0;
  case WM_COPYDATA: {
    const auto name = handed_over_screen(*reinterpret_cast<const COPYDATASTRUCT*>(l));
    if (!name) {
      return FALSE;
    }
    bring_to_front();
    // The other start waits for this answer only; the page goes there after it.
    if (events_.screen_asked && !name->empty()) {
      main_thread_->post([this, screen = *name] { events_.screen_asked(screen); });
    }
    return TRUE;
  }
  case run_queued_work_message:
    main_thread_->run_queued();
    return 0;
  case WM_DESTROY:
    if (main_thread_) {
      main_thread_->close();
    }
    if (events_.destroyed) {
      events_.destroyed();
    }
    window_ = nullptr;
    PostQuitMessage(0);
    return 0;
  default:
    return DefWindowProcW(window_, message, w, l);
  }
}

} // namespace kivaro::win32
