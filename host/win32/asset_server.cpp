/*
 * Connects the web view's resource requests to page_response. serve_assets first adds a filter for
 * the page origin, then registers a handler; for each matching request the handler reads the
 * address, builds a page and sets it as the response. All of this runs synchronously inside the
 * event, so no deferral is taken. The handler holds the environment it needs to create responses,
 * but only a reference to the context.
 */
#include "asset_server.h"

#include "page_origin.h"
#include "page_response.h"
#include "web_view_text.h"

#include "kivaro/win32/event_handler.h"
#include "kivaro/win32/text.h"

#include <shlwapi.h>

#include <optional>
#include <string>

namespace kivaro::win32 {

namespace {

using Microsoft::WRL::ComPtr;

// Nothing when the request or its address cannot be read; respond_to turns that into the failure
// response.
std::optional<std::string> request_address(ICoreWebView2WebResourceRequestedEventArgs* arguments) {
  ComPtr<ICoreWebView2WebResourceRequest> request;
  const HRESULT request_read = arguments->get_Request(&request);
  if (FAILED(request_read) || !request) {
    return std::nullopt;
  }
  wchar_t* address = nullptr;
  const HRESULT address_read = request->get_Uri(&address);
  // Wrapped before the result is tested, so the early return below needs no cleanup of its own.
  const WebViewText owned{address};
  if (FAILED(address_read) || !owned) {
    return std::nullopt;
  }
  return utf8_text(owned);
}

HRESULT respond(ICoreWebView2WebResourceRequestedEventArgs* arguments,
                ICoreWebView2Environment* environment, const PageResponse& page) {
  ComPtr<IStream> body;
  // SHCreateMemStream copies the bytes, so the page may go once this returns. It hands over a
  // stream with one reference, which Attach takes without adding another; a null stream means it
  // failed.
  body.Attach(SHCreateMemStream(reinterpret_cast<const BYTE*>(page.body.data()),
                                static_cast<UINT>(page.body.size())));
  if (!body) {
    return E_OUTOFMEMORY;
  }
  ComPtr<ICoreWebView2WebResourceResponse> response;
  const HRESULT created = environment->CreateWebResourceResponse(
      body.Get(), page.status, page.reason.c_str(), page.headers.c_str(), &response);
  if (FAILED(created)) {
    return created;
  }
  return arguments->put_Response(response.Get());
}

// Left without a response, a request would go on to the network: a failure on the way
// to the asset's response is answered with a failure status instead.
HRESULT respond_to(ICoreWebView2WebResourceRequestedEventArgs* arguments,
                   ICoreWebView2Environment* environment, const ApplicationContext& context) {
  const auto address = request_address(arguments);
  const HRESULT answered = respond(arguments, environment,
                                   address ? page_response(*address, context) : failure_response());
  if (SUCCEEDED(answered)) {
    return answered;
  }
  // Second and last try. If this fails as well, its error goes back to the web view as the
  // handler's result.
  return respond(arguments, environment, failure_response());
}

// Requests from the page's workers too, not only from its documents. A runtime older
// than the filter with request sources has only the documents' filter.
HRESULT add_page_origin_filter(ICoreWebView2* view) {
  // The trailing star is the filter's wildcard: it matches whatever path follows the origin.
  const std::wstring filter = wide(std::string{page_origin} + "*");
  ComPtr<ICoreWebView2_22> with_sources;
  const HRESULT found = view->QueryInterface(IID_ICoreWebView2_22,
                                             reinterpret_cast<void**>(with_sources.GetAddressOf()));
  if (SUCCEEDED(found) && with_sources) {
    const HRESULT added = with_sources->AddWebResourceRequestedFilterWithRequestSourceKinds(
        filter.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL,
        COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_ALL);
    // Only E_NOTIMPL falls through to the older filter. Another failure is returned, so that a
    // view with workers left unserved is not taken for a success.
    if (added != E_NOTIMPL) {
      return added;
    }
  }
  return view->AddWebResourceRequestedFilter(filter.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
}

} // namespace

HRESULT serve_assets(ICoreWebView2* view, ICoreWebView2Environment* environment,
                     const ApplicationContext& context) {
  // The filter is needed as well as the handler: WebView2 raises the event only for requests that
  // match one.
  HRESULT result = add_page_origin_filter(view);
  if (FAILED(result)) {
    return result;
  }
  // The handler runs long after this function has returned, so it holds its own reference to the
  // environment.
  ComPtr<ICoreWebView2Environment> kept{environment};
  auto handler = event_handler<ICoreWebView2WebResourceRequestedEventHandler>(
      IID_ICoreWebView2WebResourceRequestedEventHandler,
      [kept, &context](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* arguments) {
        return respond_to(arguments, kept.Get(), context);
      });
  // The token would serve to remove the handler. It is dropped, so the handler stays registered as
  // long as the view lives.
  EventRegistrationToken token{};
  return view->add_WebResourceRequested(handler.Get(), &token);
}

} // namespace kivaro::win32
