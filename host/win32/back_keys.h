// Back from the keyboard and the mouse, as on any desktop: Alt+Left, the mouse's Back
// button and Escape take the page back one screen through its back hook.
#pragma once

#include <WebView2.h>

#include <functional>

namespace kivaro::win32 {

// For every later document; calls `installed` with the outcome.
HRESULT install_back_keys(ICoreWebView2* view, std::function<void(HRESULT)> installed);

} // namespace kivaro::win32
