// Where the web view may go: every frame stays on the page origin.
#pragma once

#include <string_view>

namespace kivaro {

enum class NavigationKind {
  in_view,    // a frame of the web view loads another address
  new_window, // the page asks for a window of its own
};

enum class NavigationDecision {
  allow,          // the web view goes ahead
  hand_to_opener, // refused here; the address opens outside through the URL opener
  refuse,         // refused; nothing happens
};

// Navigations within the page origin go ahead; no new window is ever opened. What the
// web view refuses goes to the URL opener when the opener's scope admits it (https,
// tel and mailto), so a link to the provider's site opens in the browser.
NavigationDecision decide_navigation(std::string_view address, std::string_view page_origin,
                                     NavigationKind kind);

} // namespace kivaro
