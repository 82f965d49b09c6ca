// The window's web view: created in the user's data folder, set up, serving the page
// and the bridge, then sent to the start page. Its creation finishes asynchronously
// on the window's thread.
#pragma once

#include "bridge.h"

#include "kivaro/application_context.h"

#include <windows.h>

#include <WebView2.h>
#include <wrl/client.h>

#include <functional>
#include <optional>
#include <string>

namespace kivaro::win32 {

class WebView {
public:
  // Everything given must outlive the web view. `failed` is told why the web view
  // could not be created or set up.
  WebView(HWND window, const ApplicationContext& context, Bridge& bridge,
          std::function<void(const std::string&)> failed);
  WebView(const WebView&) = delete;
  WebView& operator=(const WebView&) = delete;

  void start();
  void resize(const RECT& client_area);
  void focus();
  // Ends the web view's browser processes; the window is going.
  void close();

private:
  HRESULT on_environment(HRESULT result, ICoreWebView2Environment* environment);
  HRESULT on_controller(HRESULT result, ICoreWebView2Controller* controller);
  HRESULT set_up();
  void fail(const std::string& step, HRESULT result);

  HWND window_;
  const ApplicationContext& context_;
  Bridge& bridge_;
  std::function<void(const std::string&)> failed_;
  Microsoft::WRL::ComPtr<ICoreWebView2Environment> environment_;
  Microsoft::WRL::ComPtr<ICoreWebView2Controller> controller_;
  Microsoft::WRL::ComPtr<ICoreWebView2> view_;
};

} // namespace kivaro::win32
