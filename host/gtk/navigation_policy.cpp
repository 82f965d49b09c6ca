/*
 * Answers the web view's question about each navigation and new window by asking
 * decide_navigation, which is given the requested address, the page origin and the kind of
 * request. The signal handler picks the kind, and a shared step carries the verdict out on the
 * decision object: load, drop, or drop and hand the address over. No state is kept between
 * decisions.
 */
#include "navigation_policy.h"

#include "opener.h"
#include "page_origin.h"

#include "kivaro/navigation.h"
#include "kivaro/opener.h"

namespace kivaro::gtk {

namespace {

const char* requested_address(WebKitPolicyDecision* decision) {
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  return request == nullptr ? nullptr : webkit_uri_request_get_uri(request);
}

void apply(WebKitPolicyDecision* decision, NavigationKind kind) {
  const char* requested = requested_address(decision);
  // A request without an address is judged as an empty one, since a string_view must not be built
  // from a null pointer.
  const std::string_view address = requested == nullptr ? "" : requested;
  switch (decide_navigation(address, page_origin, kind)) {
  case NavigationDecision::allow:
    webkit_policy_decision_use(decision);
    return;
  case NavigationDecision::hand_to_opener:
    webkit_policy_decision_ignore(decision);
    static_cast<void>(open_in_scope(address, &open_with_desktop));
    return;
  case NavigationDecision::refuse:
    webkit_policy_decision_ignore(decision);
    return;
  }
}

gboolean decide(WebKitWebView* /*view*/, WebKitPolicyDecision* decision,
                WebKitPolicyDecisionType type, gpointer /*data*/) {
  switch (type) {
  case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION:
    apply(decision, NavigationKind::in_view);
    return TRUE;
  case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
    apply(decision, NavigationKind::new_window);
    return TRUE;
  // FALSE leaves a response to the web view's default handling.
  case WEBKIT_POLICY_DECISION_TYPE_RESPONSE:
    return FALSE;
  }
  return FALSE;
}

} // namespace

void keep_to_page_origin(WebKitWebView* view) {
  g_signal_connect(view, "decide-policy", G_CALLBACK(&decide), nullptr);
}

} // namespace kivaro::gtk
