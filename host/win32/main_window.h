// The app's one window: a standard frame sized in logical pixels for the monitor's
// scale, centred on the work area, never smaller than the configured minimum, its title
// bar light or dark as the system's apps are.
#pragma once

#include "main_thread.h"

#include "kivaro/config.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace kivaro::win32 {

// The window's class, by which another start of the program finds it.
inline constexpr const wchar_t* main_window_class = L"KivaroMainWindow";

struct WindowEvents {
  std::function<void(const RECT& client_area)> resized;
  std::function<void()> moved; // on the screen; the web view's pop-ups open from its place
  std::function<void()> focused;
  std::function<void()> destroyed; // the window is going; the event loop ends after it
  // Another start of the program asks for a screen by a name, not yet checked against the
  // list; the window has come to the front.
  std::function<void(const std::string& name)> screen_asked;
};

class MainWindow {
public:
  // Registers the window class (with the executable's icon) and creates the window,
  // hidden until show().
  static std::variant<std::unique_ptr<MainWindow>, std::string>
  create(HINSTANCE instance, const config::WindowSettings& settings, WindowEvents events);

  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;
  ~MainWindow();

  HWND handle() const { return window_; }
  const std::shared_ptr<MainThreadQueue>& main_thread() const { return main_thread_; }
  RECT client_area() const;
  void show();
  // Restored if minimised, and in front as far as the system lets it.
  void bring_to_front();

private:
  MainWindow(const config::WindowSettings& settings, WindowEvents events)
      : settings_(settings), events_(std::move(events)) {}
  static std::optional<std::string> register_class(HINSTANCE instance);
  static LRESULT CALLBACK receive(HWND window, UINT message, WPARAM w, LPARAM l);
  LRESULT handle_message(UINT message, WPARAM w, LPARAM l);
  void place_centred();

  const config::WindowSettings& settings_;
  WindowEvents events_;
  HWND window_ = nullptr;
  std::shared_ptr<MainThreadQueue> main_thread_;
};

} // namespace kivaro::win32
