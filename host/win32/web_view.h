// The window's web view: created in the user's data folder, set up, serving the page
// and the bridge, then sent to the start page. Its creation finishes asynchronously
// on the window's thread; the window may close at any moment of it.
#pragma once

#include "bridge.h"
#include "main_thread.h"

#include "kivaro/application_context.h"

#include <windows.h>

#include <WebView2.h>
#include <wrl/client.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace kivaro::win32 {

class WebView {
public:
  // Everything given must outlive the web view. `failed` is told why the web view
  // could not be created or set up.
  WebView(HWND window, std::shared_ptr<MainThreadQueue> main_thread,
          const ApplicationContext& context, Bridge& bridge,
          std::function<void(const std::string&)> failed);
  WebView(const WebView&) = delete;
  WebView& operator=(const WebView&) = delete;

  void start();
  void resize(const RECT& client_area);
  void parent_moved();
  void focus();
  // Takes the page to the screen named (open_screen.h), through its own router once it is
  // shown; before that, the start page opens there.
  void open_screen(std::string_view name);
  // The window is going: ends the web view's browser processes, and nothing of the
  // creation still under way, nor any of the view's events, touches it afterwards.
  void close();

private:
  HRESULT on_environment(HRESULT result, ICoreWebView2Environment* environment);
  HRESULT on_controller(HRESULT result, ICoreWebView2Controller* controller);
  HRESULT set_up();
  HRESULT watch_processes();
  void load_start_page();
  void fail(const std::string& step, HRESULT result);

  HWND window_;
  std::shared_ptr<MainThreadQueue> main_thread_;
  const ApplicationContext& context_;
  Bridge& bridge_;
  std::function<void(const std::string&)> failed_;
  bool closed_ = false;
  bool start_page_loaded_ = false;
  std::string start_route_;
  Microsoft::WRL::ComPtr<ICoreWebView2Environment> environment_;
  Microsoft::WRL::ComPtr<ICoreWebView2Controller> controller_;
  Microsoft::WRL::ComPtr<ICoreWebView2> view_;
};

} // namespace kivaro::win32
