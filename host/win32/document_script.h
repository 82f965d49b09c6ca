// Scripts the web view runs at the start of every document, before the page's own.
#pragma once

#include <WebView2.h>

#include <functional>
#include <string_view>

namespace kivaro::win32 {

// Adds the script for every later document, then calls `added` with the outcome.
HRESULT add_document_script(ICoreWebView2* view, std::string_view script,
                            std::function<void(HRESULT)> added);

} // namespace kivaro::win32
