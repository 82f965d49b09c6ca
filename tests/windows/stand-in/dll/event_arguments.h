// The arguments of the events the stand-in raises, made from the driver's event
// message. Those with an outcome (Cancel, Handled, State, Response) give it back as
// the fields of the `decision` the driver awaits.
#pragma once

#include "object_support.h"

#include <WebView2.h>

#include <nlohmann/json.hpp>

#include <string>

namespace kivaro::stand_in {

using Json = nlohmann::json;

// One navigation about to start. Handlers may veto it through put_Cancel; the other values are
// fixed at construction.
class NavigationStartingArguments final
    : public ComObject<ICoreWebView2NavigationStartingEventArgs> {
public:
  explicit NavigationStartingArguments(const Json& event);
  // BOOL is an int, so the comparison is what makes the field a JSON boolean instead of a number.
  // The double braces matter too: nlohmann reads a list of pairs that start with a string as an
  // object, here {"cancel": false}, while single braces would make an array.
  Json decision() const { return {{"cancel", cancel_ != FALSE}}; }

  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override;
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* initiated) override;
  HRESULT STDMETHODCALLTYPE get_IsRedirected(BOOL* redirected) override;
  HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* cancel) override;
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) override;
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* id) override;
  // The SDK interface declares this method pure virtual, so the class needs an entry for it before
  // an object can be made.
  KIVARO_STAND_IN_NOT_IMPLEMENTED(get_RequestHeaders, ICoreWebView2HttpRequestHeaders**)

private:
  bool answers(REFIID requested) const override;
  std::wstring uri_;
  BOOL user_initiated_;
  BOOL redirected_;
  // 0 when the event carried no id.
  UINT64 navigation_id_;
  // Starts as FALSE, so a navigation goes ahead unless a handler says otherwise.
  BOOL cancel_ = FALSE;
};

// Reports the end of a navigation. It has no decision() because its interface has nothing a
// handler could set.
class NavigationCompletedArguments final
    : public ComObject<ICoreWebView2NavigationCompletedEventArgs> {
public:
  explicit NavigationCompletedArguments(const Json& event);

  HRESULT STDMETHODCALLTYPE get_IsSuccess(BOOL* success) override;
  // Not taken from the event; it follows from success_.
  HRESULT STDMETHODCALLTYPE get_WebErrorStatus(COREWEBVIEW2_WEB_ERROR_STATUS* status) override;
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* id) override;

private:
  bool answers(REFIID requested) const override;
  BOOL success_;
  UINT64 navigation_id_;
};

// A page's request for a new window. The only outcome kept is whether a handler dealt with it; a
// window supplied by the handler has no field here.
class NewWindowRequestedArguments final
    : public ComObject<ICoreWebView2NewWindowRequestedEventArgs> {
public:
  explicit NewWindowRequestedArguments(const Json& event);
  // Reads false until put_Handled is called with a non-zero value, so a request no handler touched
  // is reported as not handled.
  Json decision() const { return {{"handled", handled_ != FALSE}}; }

  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override;
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) override;
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* handled) override;
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* initiated) override;
  KIVARO_STAND_IN_NOT_IMPLEMENTED(put_NewWindow, ICoreWebView2*)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(get_NewWindow, ICoreWebView2**)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(GetDeferral, ICoreWebView2Deferral**)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(get_WindowFeatures, ICoreWebView2WindowFeatures**)

private:
  bool answers(REFIID requested) const override;
  std::wstring uri_;
  BOOL user_initiated_;
  BOOL handled_ = FALSE;
};

// A message from the page, held both as JSON text and, if it was a string, as that string. It is
// read-only and so has no decision().
class WebMessageArguments final : public ComObject<ICoreWebView2WebMessageReceivedEventArgs> {
public:
  explicit WebMessageArguments(const Json& event);

  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* source) override;
  HRESULT STDMETHODCALLTYPE get_WebMessageAsJson(LPWSTR* json) override;
  HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* text) override;

private:
  bool answers(REFIID requested) const override;
  std::wstring source_;
  // The text of the event's json field, passed on without being parsed or checked against string_.
  std::wstring json_;
  // Must be consulted before string_ is used: an empty string_ alone does not show whether the
  // message was a string.
  bool is_string_;
  std::wstring string_;
};

// A request made by the page, which a handler may answer with a response of its own. The context
// comes in as an SDK value, so whoever builds the object has already turned any name into one.
class WebResourceRequestedArguments final
    : public ComObject<ICoreWebView2WebResourceRequestedEventArgs> {
public:
  WebResourceRequestedArguments(const Json& event, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context);
  Json decision() const;

  HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** request) override;
  HRESULT STDMETHODCALLTYPE get_Response(ICoreWebView2WebResourceResponse** response) override;
  HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse* response) override;
  HRESULT STDMETHODCALLTYPE
  get_ResourceContext(COREWEBVIEW2_WEB_RESOURCE_CONTEXT* context) override;
  KIVARO_STAND_IN_NOT_IMPLEMENTED(GetDeferral, ICoreWebView2Deferral**)

private:
  bool answers(REFIID requested) const override;
  // Set in the constructor and never replaced; the ComPtr keeps the request alive as long as these
  // arguments live.
  Microsoft::WRL::ComPtr<ICoreWebView2WebResourceRequest> request_;
  // Null until put_Response, and null again if a handler puts null. The reference held here lets
  // the response outlive the handler that made it.
  Microsoft::WRL::ComPtr<ICoreWebView2WebResourceResponse> response_;
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT context_;
};

// Carries nothing but the kind, so it is built from the SDK value and needs no JSON event.
class ProcessFailedArguments final : public ComObject<ICoreWebView2ProcessFailedEventArgs> {
public:
  explicit ProcessFailedArguments(COREWEBVIEW2_PROCESS_FAILED_KIND kind) : kind_(kind) {}

  HRESULT STDMETHODCALLTYPE get_ProcessFailedKind(COREWEBVIEW2_PROCESS_FAILED_KIND* kind) override;

private:
  bool answers(REFIID requested) const override;
  COREWEBVIEW2_PROCESS_FAILED_KIND kind_;
};

// A permission the page asks for. Handlers answer through put_State; the address and kind stay as
// constructed.
class PermissionRequestedArguments final
    : public ComObject<ICoreWebView2PermissionRequestedEventArgs> {
public:
  PermissionRequestedArguments(const Json& event, COREWEBVIEW2_PERMISSION_KIND kind);
  // Gives the state by name, such as {"state": "DENY"}, so the receiver does not depend on the
  // SDK's numbers.
  Json decision() const;

  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override;
  HRESULT STDMETHODCALLTYPE get_PermissionKind(COREWEBVIEW2_PERMISSION_KIND* kind) override;
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* initiated) override;
  HRESULT STDMETHODCALLTYPE get_State(COREWEBVIEW2_PERMISSION_STATE* state) override;
  HRESULT STDMETHODCALLTYPE put_State(COREWEBVIEW2_PERMISSION_STATE state) override;
  KIVARO_STAND_IN_NOT_IMPLEMENTED(GetDeferral, ICoreWebView2Deferral**)

private:
  bool answers(REFIID requested) const override;
  std::wstring uri_;
  COREWEBVIEW2_PERMISSION_KIND kind_;
  // DEFAULT stands for no answer from any handler, which is different from a denial.
  COREWEBVIEW2_PERMISSION_STATE state_ = COREWEBVIEW2_PERMISSION_STATE_DEFAULT;
};

// Takes no event data: a handler can only set the two flags, and both start as FALSE.
class DownloadStartingArguments final : public ComObject<ICoreWebView2DownloadStartingEventArgs> {
public:
  DownloadStartingArguments() = default;
  // Both fields are present in every decision, so an untouched download yields {"cancel": false,
  // "handled": false}.
  Json decision() const { return {{"cancel", cancel_ != FALSE}, {"handled", handled_ != FALSE}}; }

  HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* cancel) override;
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) override;
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* handled) override;
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) override;
  KIVARO_STAND_IN_NOT_IMPLEMENTED(get_DownloadOperation, ICoreWebView2DownloadOperation**)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(get_ResultFilePath, LPWSTR*)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(put_ResultFilePath, LPCWSTR)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(GetDeferral, ICoreWebView2Deferral**)

private:
  bool answers(REFIID requested) const override;
  BOOL cancel_ = FALSE;
  BOOL handled_ = FALSE;
};

} // namespace kivaro::stand_in
