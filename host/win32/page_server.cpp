/*
 * Answers the web view's requests for the page origin from the embedded assets. Registration sets
 * an address filter and then a handler; on an event the handler reads the address, turns it into a
 * path, finds the asset and puts a response with a memory stream on the event's arguments. The
 * handler shares ownership of the environment but only refers to the context, which must therefore
 * outlive it.
 */
#include "page_server.h"

#include "event_handler.h"
#include "page_origin.h"
#include "wide_text.h"

#include "kivaro/assets.h"
#include "kivaro/page_origin.h"

#include <shlwapi.h>

#include <memory>
#include <string>

namespace kivaro::win32 {

namespace {

using Microsoft::WRL::ComPtr;

std::string request_address(ICoreWebView2WebResourceRequestedEventArgs* arguments) {
  ComPtr<ICoreWebView2WebResourceRequest> request;
  wchar_t* address = nullptr;
  if (FAILED(arguments->get_Request(&request)) || FAILED(request->get_Uri(&address))) {
    return {};
  }
  // The string from get_Uri belongs to the caller. The guard frees it only after utf8 has built
  // the return value.
  const std::unique_ptr<wchar_t, decltype(&CoTaskMemFree)> owned{address, &CoTaskMemFree};
  return utf8(address);
}

std::wstring header_lines(const AssetAnswer& answer) {
  std::string lines = "Content-Type: " + answer.content_type;
  if (answer.policy) {
    lines += "\r\nContent-Security-Policy: " + *answer.policy;
  }
  return wide(lines);
}

// Leaving without put_Response lets the web view carry on with the request itself; a failed
// HRESULT from creating the response is passed back to it.
HRESULT answer(ICoreWebView2WebResourceRequestedEventArgs* arguments,
               ICoreWebView2Environment* environment, const ApplicationContext& context) {
  const auto path = page_path(request_address(arguments), page_origin);
  if (!path) {
    return S_OK; // not the page origin: the filter let it through, the network has it
  }
  ComPtr<ICoreWebView2WebResourceResponse> response;
  const auto asset = answer_asset(context.assets, *path, context.policy);
  if (!asset) {
    // Only a damaged table gets here: the start page always answers.
    const HRESULT result = environment->CreateWebResourceResponse(
        nullptr, 500, L"Internal Server Error", L"", &response);
    return FAILED(result) ? result : arguments->put_Response(response.Get());
  }
  ComPtr<IStream> body;
  // Attach takes over the reference the new stream already has; a plain assignment would add a
  // second one and leak the stream. The stream holds its own copy of the bytes, so the asset may
  // go when this function returns.
  body.Attach(SHCreateMemStream(reinterpret_cast<const BYTE*>(asset->body.data()),
                                static_cast<UINT>(asset->body.size())));
  if (!body) {
    return E_OUTOFMEMORY;
  }
  const HRESULT result = environment->CreateWebResourceResponse(body.Get(), 200, L"OK",
                                                                header_lines(*asset).c_str(),
                                                                &response);
  return FAILED(result) ? result : arguments->put_Response(response.Get());
}

} // namespace

HRESULT serve_page(ICoreWebView2* view, ICoreWebView2Environment* environment,
                   const ApplicationContext& context) {
  const std::wstring filter = wide(std::string{page_origin} + "*");
  HRESULT result =
      view->AddWebResourceRequestedFilter(filter.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
  if (FAILED(result)) {
    return result;
  }
  ComPtr<ICoreWebView2Environment> kept{environment};
  auto handler = event_handler<ICoreWebView2WebResourceRequestedEventHandler>(
      IID_ICoreWebView2WebResourceRequestedEventHandler,
      [kept, &context](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* arguments) {
        return answer(arguments, kept.Get(), context);
      });
  // The token is needed only to remove the handler, which is not done here, so it is dropped.
  EventRegistrationToken token{};
  return view->add_WebResourceRequested(handler.Get(), &token);
}

} // namespace kivaro::win32
