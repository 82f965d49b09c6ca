/*
 * Sorts a navigation by two tests in order: the page's own addresses stay in the view, and
 * whatever else the opener admits goes to it. A new window skips the first test, even for the
 * page's own address.
 */
#include "kivaro/navigation.h"

#include "kivaro/opener.h"
#include "kivaro/page_origin.h"

namespace kivaro {

NavigationDecision decide_navigation(std::string_view address, std::string_view page_origin,
                                     NavigationKind kind) {
  if (kind == NavigationKind::in_view && is_page_address(address, page_origin)) {
    return NavigationDecision::allow;
  }
  if (opener_admits(address)) {
    return NavigationDecision::hand_to_opener;
  }
  return NavigationDecision::refuse;
}

} // namespace kivaro
