// Keeps every frame of the web view on the page origin and opens no window.
#pragma once

#include <WebView2.h>

namespace kivaro::win32 {

// Navigations and new windows outside the page origin are refused; https, tel and
// mailto addresses among them go to the URL opener instead.
HRESULT keep_to_page_origin(ICoreWebView2* view);

} // namespace kivaro::win32
