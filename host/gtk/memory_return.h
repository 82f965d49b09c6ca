// Giving the start's memory back to the system once the page is up.
#pragma once

#include <webkit2/webkit2.h>

namespace kivaro::gtk {

// When the view's first page has loaded, returns to the system what malloc still holds
// of the start's passing allocations (the page files decompressed for the web view, the
// display's and the web view's set-up): freed, but kept by malloc in the UI process.
void return_start_memory_once_loaded(WebKitWebView* view);

} // namespace kivaro::gtk
