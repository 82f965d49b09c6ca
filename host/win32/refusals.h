// What the page never gets from the host: device permissions and downloads.
#pragma once

#include <WebView2.h>

namespace kivaro::win32 {

// Every permission request (camera, location, notifications, clipboard reading and the
// rest) is denied without asking the customer, and every download is cancelled: the
// page needs none of them, and the web view would otherwise ask or save on its own.
HRESULT refuse_permissions_and_downloads(ICoreWebView2* view);

} // namespace kivaro::win32
