#include "navigation_policy.h"

#include "opener.h"
#include "page_origin.h"

namespace kivaro::gtk {

namespace {

const char* requested_address(WebKitPolicyDecision* decision) {
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  return request == nullptr ? nullptr : webkit_uri_request_get_uri(request);
}

void refuse(WebKitPolicyDecision* decision, const char* address) {
  webkit_policy_decision_ignore(decision);
  if (address != nullptr) {
    static_cast<void>(open_address(address));
  }
}

gboolean decide(WebKitWebView* /*view*/, WebKitPolicyDecision* decision,
                WebKitPolicyDecisionType type, gpointer /*data*/) {
  switch (type) {
  case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
    const char* address = requested_address(decision);
    if (address != nullptr && is_page_address(address)) {
      webkit_policy_decision_use(decision);
      return TRUE;
    }
    refuse(decision, address);
    return TRUE;
  }
  case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
    refuse(decision, requested_address(decision));
    return TRUE;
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
