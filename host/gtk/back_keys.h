// Back from the keyboard and the mouse, as on any desktop: Alt+Left, the mouse's Back
// button and Escape take the page back one screen through its back hook.
#pragma once

#include <webkit2/webkit2.h>

namespace kivaro::gtk {

// Call before the view loads its first document: the key listener is a script
// that every later document of the view receives.
void connect_back_keys(WebKitWebView* view);

} // namespace kivaro::gtk
