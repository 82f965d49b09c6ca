/*
 * Makes a web view refuse permission requests and downloads by registering handlers that answer
 * each such event with a denial or a cancel. The permission handler goes on first, and a failure
 * there ends the setup before downloads are touched. The caller gets the first error, or success
 * when both are in place or the runtime has no download event.
 */
#include "refusals.h"

#include "kivaro/win32/event_handler.h"

namespace kivaro::win32 {

namespace {

using Microsoft::WRL::ComPtr;

HRESULT deny_permissions(ICoreWebView2* view) {
  auto handler = event_handler<ICoreWebView2PermissionRequestedEventHandler>(
      IID_ICoreWebView2PermissionRequestedEventHandler,
      [](ICoreWebView2*, ICoreWebView2PermissionRequestedEventArgs* arguments) {
        return arguments->put_State(COREWEBVIEW2_PERMISSION_STATE_DENY);
      });
  EventRegistrationToken token{};
  return view->add_PermissionRequested(handler.Get(), &token);
}

// A runtime without the download event has no download of its own to cancel.
HRESULT cancel_downloads(ICoreWebView2* view) {
  ComPtr<ICoreWebView2_4> with_downloads;
  const HRESULT found = view->QueryInterface(IID_ICoreWebView2_4,
                                             reinterpret_cast<void**>(with_downloads.GetAddressOf()));
  if (found == E_NOINTERFACE) {
    return S_OK;
  }
  // A success that brought no interface becomes E_POINTER, so the registration below never goes
  // through null.
  if (FAILED(found) || !with_downloads) {
    return FAILED(found) ? found : E_POINTER;
  }
  auto handler = event_handler<ICoreWebView2DownloadStartingEventHandler>(
      IID_ICoreWebView2DownloadStartingEventHandler,
      [](ICoreWebView2*, ICoreWebView2DownloadStartingEventArgs* arguments) {
        return arguments->put_Cancel(TRUE);
      });
  EventRegistrationToken token{};
  const HRESULT added = with_downloads->add_DownloadStarting(handler.Get(), &token);
  // E_NOTIMPL counts as a runtime without the event, like E_NOINTERFACE above.
  return added == E_NOTIMPL ? S_OK : added;
}

} // namespace

HRESULT refuse_permissions_and_downloads(ICoreWebView2* view) {
  const HRESULT denied = deny_permissions(view);
  if (FAILED(denied)) {
    return denied;
  }
  return cancel_downloads(view);
}

} // namespace kivaro::win32
