// Keeps every frame of the web view on the page origin and opens no window.
#pragma once

#include <WebView2.h>

#include <functional>
#include <string>

namespace kivaro::win32 {

struct NavigationHooks {
  // Opens an address outside, after the web view's handler has returned.
  std::function<void(const std::string& address)> open_later;
  // A top-level navigation went ahead: a new document replaces the one shown.
  std::function<void()> document_replaced;
};

// Navigations and new windows outside the page origin are refused; https, tel and
// mailto addresses among them go to the URL opener instead.
HRESULT keep_to_page_origin(ICoreWebView2* view, NavigationHooks hooks);

} // namespace kivaro::win32
