// Keeps every frame of the web view on the page origin.
#pragma once

#include <webkit2/webkit2.h>

namespace kivaro::gtk {

// Navigations and new windows outside the page origin are refused; https, tel and
// mailto addresses among them go to the URL opener instead.
void keep_to_page_origin(WebKitWebView* view);

} // namespace kivaro::gtk
