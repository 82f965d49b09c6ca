// Answers the web view's requests for the page origin from the embedded assets.
#pragma once

#include "kivaro/application_context.h"

#include <WebView2.h>

namespace kivaro::win32 {

// The context must outlive the web view. Every request the web view sends for the page
// origin is answered here, with an error status when there is no file to give.
HRESULT serve_assets(ICoreWebView2* view, ICoreWebView2Environment* environment,
                     const ApplicationContext& context);

} // namespace kivaro::win32
