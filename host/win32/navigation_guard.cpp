/*
 * Registers handlers for top-level navigations, frame navigations and new windows. Each reads the
 * requested address and passes it to allowed(), which asks decide_navigation() and may call the
 * opener; a navigation that is not allowed is then cancelled, while a new window is always marked
 * as handled.
 */
#include "navigation_guard.h"

#include "event_handler.h"
#include "opener.h"
#include "page_origin.h"
#include "wide_text.h"

#include "kivaro/navigation.h"

#include <memory>
#include <string>

namespace kivaro::win32 {

namespace {

using Microsoft::WRL::ComPtr;

// A template because the two kinds of event arguments share get_Uri but no common interface that
// has it. A failed read gives an empty address, which is still put to decide_navigation().
template <typename Arguments> std::string requested_address(Arguments* arguments) {
  wchar_t* address = nullptr;
  if (FAILED(arguments->get_Uri(&address))) {
    return {};
  }
  // The caller must free the text; this does so after utf8() has made its copy.
  const std::unique_ptr<wchar_t, decltype(&CoTaskMemFree)> owned{address, &CoTaskMemFree};
  return utf8(address);
}

// True when the web view may go ahead; an address refused here may still open outside.
bool allowed(const std::string& address, NavigationKind kind) {
  const NavigationDecision decision = decide_navigation(address, page_origin, kind);
  if (decision == NavigationDecision::hand_to_opener) {
    // The outcome is ignored because it changes nothing for the web view: the address is refused
    // there either way.
    static_cast<void>(open_address(address));
  }
  return decision == NavigationDecision::allow;
}

ComPtr<ICoreWebView2NavigationStartingEventHandler> navigation_handler() {
  return event_handler<ICoreWebView2NavigationStartingEventHandler>(
      IID_ICoreWebView2NavigationStartingEventHandler,
      [](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* arguments) {
        if (allowed(requested_address(arguments), NavigationKind::in_view)) {
          return S_OK;
        }
        return arguments->put_Cancel(TRUE);
      });
}

} // namespace

HRESULT keep_to_page_origin(ICoreWebView2* view) {
  // Overwritten by each registration and then dropped, so the handlers are not removed
  // individually. If a later registration fails, the earlier ones stay in place.
  EventRegistrationToken token{};
  HRESULT result = view->add_NavigationStarting(navigation_handler().Get(), &token);
  if (FAILED(result)) {
    return result;
  }
  result = view->add_FrameNavigationStarting(navigation_handler().Get(), &token);
  if (FAILED(result)) {
    return result;
  }
  auto new_window = event_handler<ICoreWebView2NewWindowRequestedEventHandler>(
      IID_ICoreWebView2NewWindowRequestedEventHandler,
      [](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* arguments) {
        // Handled without a new view: the web view opens nothing itself.
        const HRESULT handled = arguments->put_Handled(TRUE);
        // Called only for its side effect, handing the address to the opener; even an allowed
        // address opens no window here.
        static_cast<void>(allowed(requested_address(arguments), NavigationKind::new_window));
        return handled;
      });
  return view->add_NewWindowRequested(new_window.Get(), &token);
}

} // namespace kivaro::win32
