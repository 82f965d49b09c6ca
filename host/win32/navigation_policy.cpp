/*
 * Registers three web view handlers that share one set of hooks. Each requested address goes
 * through allowed(), which asks decide_navigation() and passes addresses meant for outside to
 * `open_later`. Refused navigations are cancelled, and an allowed top-level one is announced
 * through `document_replaced`.
 */
#include "navigation_policy.h"

#include "page_origin.h"
#include "web_view_text.h"

#include "kivaro/navigation.h"
#include "kivaro/win32/event_handler.h"

#include <memory>
#include <string>
#include <utility>

namespace kivaro::win32 {

namespace {

using Microsoft::WRL::ComPtr;

// Works for both kinds of event arguments, which have get_Uri in common but no shared interface
// for it. A failed read gives an empty address, and that is judged like any other.
template <typename Arguments> std::string requested_address(Arguments* arguments) {
  wchar_t* address = nullptr;
  const HRESULT result = arguments->get_Uri(&address);
  // Wrapped before the result is looked at, so both outcomes leave the text with an owner.
  const WebViewText owned{address};
  return FAILED(result) ? std::string{} : utf8_text(owned);
}

// True when the web view may go ahead; an address refused here may still open outside,
// once the handler has returned.
bool allowed(const std::string& address, NavigationKind kind, const NavigationHooks& hooks) {
  const NavigationDecision decision = decide_navigation(address, page_origin, kind);
  if (decision == NavigationDecision::hand_to_opener) {
    hooks.open_later(address);
  }
  return decision == NavigationDecision::allow;
}

// Both navigation events use the same handler type and arguments, so the handler is told at
// registration which one it serves.
enum class Frame { top_level, inner };

ComPtr<ICoreWebView2NavigationStartingEventHandler>
navigation_handler(Frame frame, std::shared_ptr<const NavigationHooks> hooks) {
  return event_handler<ICoreWebView2NavigationStartingEventHandler>(
      IID_ICoreWebView2NavigationStartingEventHandler,
      [frame, hooks](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* arguments) {
        if (!allowed(requested_address(arguments), NavigationKind::in_view, *hooks)) {
          return arguments->put_Cancel(TRUE);
        }
        // Reached only once the navigation is allowed, since a cancelled one leaves the current
        // document in place. An inner frame's navigation does not replace the top-level document,
        // so it is not announced.
        if (frame == Frame::top_level) {
          hooks->document_replaced();
        }
        return S_OK;
      });
}

} // namespace

HRESULT keep_to_page_origin(ICoreWebView2* view, NavigationHooks hooks) {
  // Each handler holds a share, so the hooks live as long as the last handler that may call them,
  // well after this function returns.
  const auto shared_hooks = std::make_shared<const NavigationHooks>(std::move(hooks));
  EventRegistrationToken token{};
  HRESULT result =
      view->add_NavigationStarting(navigation_handler(Frame::top_level, shared_hooks).Get(), &token);
  if (FAILED(result)) {
    return result;
  }
  result =
      view->add_FrameNavigationStarting(navigation_handler(Frame::inner, shared_hooks).Get(), &token);
  // Stops at the first failure; handlers registered before it stay in place.
  if (FAILED(result)) {
    return result;
  }
  auto new_window = event_handler<ICoreWebView2NewWindowRequestedEventHandler>(
      IID_ICoreWebView2NewWindowRequestedEventHandler,
      [shared_hooks](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* arguments) {
        // Handled without a new view: the web view opens nothing itself.
        const HRESULT handled = arguments->put_Handled(TRUE);
        // The answer is dropped because no window opens either way; the call matters only for
        // passing the address to `open_later`.
        static_cast<void>(
            allowed(requested_address(arguments), NavigationKind::new_window, *shared_hooks));
        return handled;
      });
  return view->add_NewWindowRequested(new_window.Get(), &token);
}

} // namespace kivaro::win32
