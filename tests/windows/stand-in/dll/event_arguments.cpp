/*
 * Turns JSON event messages into the COM argument objects that event handlers read. Constructors
 * that take an event copy its fields into members at once, so later getter calls never go back to
 * the JSON. Plain values leave through give() and strings through hand_out(), which makes a fresh
 * copy that the caller must free. The put_ methods only record what a handler chose; for events
 * with an outcome, decision() turns that record into JSON, so it has to be read after the handlers
 * have run.
 */
#include "event_arguments.h"

#include "handed_out_strings.h"
#include "web_resource.h"

#include "kivaro/win32/text.h"

namespace kivaro::stand_in {

namespace {

// A missing field and a field of another type both become an empty string, so a getter cannot tell
// them from a field that was sent empty. The type is tested first because get<std::string>()
// throws on a value that is no string.
std::wstring text_field(const Json& event, const char* name) {
  const auto found = event.find(name);
  return found != event.end() && found->is_string() ? win32::wide(found->get<std::string>()) : L"";
}

// Only a JSON true gives TRUE. A missing field, the number 1 and the text "true" all give FALSE,
// without an exception.
BOOL flag_field(const Json& event, const char* name) {
  const auto found = event.find(name);
  return found != event.end() && found->is_boolean() && found->get<bool>() ? TRUE : FALSE;
}

// Backs the getters of plain values: a null out-pointer is answered with E_POINTER and nothing is
// written. Value is deduced from both parameters, so the member and the caller's variable must
// have exactly the same type.
template <typename Value> HRESULT give(Value value, Value* out) {
  if (out == nullptr) {
    return E_POINTER;
  }
  *out = value;
  return S_OK;
}

} // namespace

// value() falls back to 0 only when the key is missing; unlike the two helpers above, it throws if
// navigationId is there with a type that is no number. The default is spelled UINT64{0} because
// its type decides how the field is read: a plain 0 would read the id as an int and cut off large
// ones.
NavigationStartingArguments::NavigationStartingArguments(const Json& event)
    : uri_(text_field(event, "uri")), user_initiated_(flag_field(event, "isUserInitiated")),
      redirected_(flag_field(event, "isRedirected")),
      navigation_id_(event.value("navigationId", UINT64{0})) {}

HRESULT NavigationStartingArguments::get_Uri(LPWSTR* uri) {
  return hand_out(uri_, "ICoreWebView2NavigationStartingEventArgs::get_Uri", uri);
}
HRESULT NavigationStartingArguments::get_IsUserInitiated(BOOL* initiated) {
  return give(user_initiated_, initiated);
}
HRESULT NavigationStartingArguments::get_IsRedirected(BOOL* redirected) {
  return give(redirected_, redirected);
}
HRESULT NavigationStartingArguments::get_Cancel(BOOL* cancel) {
  return give(cancel_, cancel);
}
// Keeps the number as given: after put_Cancel(5), get_Cancel returns 5, while decision() reports
// plain true. A later call overwrites an earlier one, so with several handlers the last to set it
// wins.
HRESULT NavigationStartingArguments::put_Cancel(BOOL cancel) {
  cancel_ = cancel;
  return S_OK;
}
HRESULT NavigationStartingArguments::get_NavigationId(UINT64* id) {
  return give(navigation_id_, id);
}
// Compares with a single interface ID, so a request for a later numbered variant of this interface
// does not match here. The other answers() methods work the same way.
bool NavigationStartingArguments::answers(REFIID requested) const {
  return is_one_of(requested, {&IID_ICoreWebView2NavigationStartingEventArgs});
}

NavigationCompletedArguments::NavigationCompletedArguments(const Json& event)
    : success_(flag_field(event, "isSuccess")),
      navigation_id_(event.value("navigationId", UINT64{0})) {}

HRESULT NavigationCompletedArguments::get_IsSuccess(BOOL* success) {
  return give(success_, success);
}
// The status is derived from success_ alone. Every failed navigation reports CONNECTION_ABORTED,
// whatever its cause, and a successful one reports UNKNOWN, so a test cannot tell kinds of failure
// apart by it.
HRESULT NavigationCompletedArguments::get_WebErrorStatus(COREWEBVIEW2_WEB_ERROR_STATUS* status) {
  return give(success_ != FALSE ? COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN
                                : COREWEBVIEW2_WEB_ERROR_STATUS_CONNECTION_ABORTED,
              status);
}
HRESULT NavigationCompletedArguments::get_NavigationId(UINT64* id) {
  return give(navigation_id_, id);
}
bool NavigationCompletedArguments::answers(REFIID requested) const {
  return is_one_of(requested, {&IID_ICoreWebView2NavigationCompletedEventArgs});
}

NewWindowRequestedArguments::NewWindowRequestedArguments(const Json& event)
    : uri_(text_field(event, "uri")), user_initiated_(flag_field(event, "isUserInitiated")) {}

HRESULT NewWindowRequestedArguments::get_Uri(LPWSTR* uri) {
  return hand_out(uri_, "ICoreWebView2NewWindowRequestedEventArgs::get_Uri", uri);
}
// Recorded for decision(), which reports any non-zero value as true.
HRESULT NewWindowRequestedArguments::put_Handled(BOOL handled) {
  handled_ = handled;
  return S_OK;
}
HRESULT NewWindowRequestedArguments::get_Handled(BOOL* handled) {
  return give(handled_, handled);
}
HRESULT NewWindowRequestedArguments::get_IsUserInitiated(BOOL* initiated) {
  return give(user_initiated_, initiated);
}
bool NewWindowRequestedArguments::answers(REFIID requested) const {
  return is_one_of(requested, {&IID_ICoreWebView2NewWindowRequestedEventArgs});
}

// is_string_ is worked out separately because text_field() gives an empty string both for an empty
// message and for none. With "string": "" it is true and the text is empty; with the field missing
// or a number it is false. contains() must come first, since operator[] on a const Json requires
// the key to exist.
WebMessageArguments::WebMessageArguments(const Json& event)
    : source_(text_field(event, "source")), json_(text_field(event, "json")),
      is_string_(event.contains("string") && event["string"].is_string()),
      string_(text_field(event, "string")) {}

HRESULT WebMessageArguments::get_Source(LPWSTR* source) {
  return hand_out(source_, "ICoreWebView2WebMessageReceivedEventArgs::get_Source", source);
}
HRESULT WebMessageArguments::get_WebMessageAsJson(LPWSTR* json) {
  return hand_out(json_, "ICoreWebView2WebMessageReceivedEventArgs::get_WebMessageAsJson", json);
}
// As documented: a message that is no string cannot be had as one.
HRESULT WebMessageArguments::TryGetWebMessageAsString(LPWSTR* text) {
  // Tested here as well as in hand_out(), because the branch for messages that are no string
  // writes through the pointer before hand_out() is reached.
  if (text == nullptr) {
    return E_POINTER;
  }
  // The out-pointer is set to null before failing, so a caller who frees it regardless passes null
  // to CoTaskMemFree, which does nothing.
  if (!is_string_) {
    *text = nullptr;
    return E_INVALIDARG;
  }
  return hand_out(string_, "ICoreWebView2WebMessageReceivedEventArgs::TryGetWebMessageAsString",
                  text);
}
bool WebMessageArguments::answers(REFIID requested) const {
  return is_one_of(requested, {&IID_ICoreWebView2WebMessageReceivedEventArgs});
}

WebResourceRequestedArguments::WebResourceRequestedArguments(
    const Json& event, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context)
    : context_(context) {
  HeaderList headers;
  const auto found = event.find("headers");
  if (found != event.end() && found->is_object()) {
    // The default nlohmann object keeps its keys sorted, so headers arrive in order of name rather
    // than in the order sent, and each name occurs once. A header whose value is not a string is
    // left out without failing the event.
    for (const auto& [name, value] : found->items()) {
      if (value.is_string()) {
        headers.emplace_back(win32::wide(name), win32::wide(value.get<std::string>()));
      }
    }
  }
  // Built once in the constructor, so that every get_Request call starts from the same request
  // object. When headers is missing or not an object, the list is simply empty.
  request_ = make_object<WebResourceRequest>(text_field(event, "uri"), text_field(event, "method"),
                                             std::move(headers));
}

// response_ is null until a handler puts a response, so describe_response() is also called with
// null, for a request no handler answered.
Json WebResourceRequestedArguments::decision() const {
  return {{"response", describe_response(response_.Get())}};
}

HRESULT WebResourceRequestedArguments::get_Request(ICoreWebView2WebResourceRequest** request) {
  return give_object<ICoreWebView2WebResourceRequest>(request_.Get(), request);
}
HRESULT WebResourceRequestedArguments::get_Response(ICoreWebView2WebResourceResponse** response) {
  return give_object<ICoreWebView2WebResourceResponse>(response_.Get(), response);
}
// The ComPtr assignment takes a reference to the new response and releases the one held before.
// Passing null therefore withdraws an earlier answer.
HRESULT WebResourceRequestedArguments::put_Response(ICoreWebView2WebResourceResponse* response) {
  response_ = response;
  return S_OK;
}
HRESULT
WebResourceRequestedArguments::get_ResourceContext(COREWEBVIEW2_WEB_RESOURCE_CONTEXT* context) {
  return give(context_, context);
}
bool WebResourceRequestedArguments::answers(REFIID requested) const {
  return is_one_of(requested, {&IID_ICoreWebView2WebResourceRequestedEventArgs});
}

HRESULT ProcessFailedArguments::get_ProcessFailedKind(COREWEBVIEW2_PROCESS_FAILED_KIND* kind) {
  return give(kind_, kind);
}
bool ProcessFailedArguments::answers(REFIID requested) const {
  return is_one_of(requested, {&IID_ICoreWebView2ProcessFailedEventArgs});
}

PermissionRequestedArguments::PermissionRequestedArguments(const Json& event,
                                                           COREWEBVIEW2_PERMISSION_KIND kind)
    : uri_(text_field(event, "uri")), kind_(kind) {}

// The default branch covers the untouched state and also any number put_State() was given that is
// neither ALLOW nor DENY, since put_State() does not check its argument.
Json PermissionRequestedArguments::decision() const {
  switch (state_) {
  case COREWEBVIEW2_PERMISSION_STATE_ALLOW:
    return {{"state", "ALLOW"}};
  case COREWEBVIEW2_PERMISSION_STATE_DENY:
    return {{"state", "DENY"}};
  default:
    return {{"state", "DEFAULT"}};
  }
}

HRESULT PermissionRequestedArguments::get_Uri(LPWSTR* uri) {
  return hand_out(uri_, "ICoreWebView2PermissionRequestedEventArgs::get_Uri", uri);
}
HRESULT PermissionRequestedArguments::get_PermissionKind(COREWEBVIEW2_PERMISSION_KIND* kind) {
  return give(kind_, kind);
}
// The test hook asks on the page's behalf, never as the user's gesture.
HRESULT PermissionRequestedArguments::get_IsUserInitiated(BOOL* initiated) {
  return give(BOOL{FALSE}, initiated);
}
// Gives DEFAULT until a handler calls put_State(), so a later handler can see what an earlier one
// chose.
HRESULT PermissionRequestedArguments::get_State(COREWEBVIEW2_PERMISSION_STATE* state) {
  return give(state_, state);
}
HRESULT PermissionRequestedArguments::put_State(COREWEBVIEW2_PERMISSION_STATE state) {
  state_ = state;
  return S_OK;
}
bool PermissionRequestedArguments::answers(REFIID requested) const {
  return is_one_of(requested, {&IID_ICoreWebView2PermissionRequestedEventArgs});
}

HRESULT DownloadStartingArguments::get_Cancel(BOOL* cancel) {
  return give(cancel_, cancel);
}
// Cancel and Handled are kept apart: setting one leaves the other as it was, and decision()
// reports both.
HRESULT DownloadStartingArguments::put_Cancel(BOOL cancel) {
  cancel_ = cancel;
  return S_OK;
}
HRESULT DownloadStartingArguments::get_Handled(BOOL* handled) {
  return give(handled_, handled);
}
HRESULT DownloadStartingArguments::put_Handled(BOOL handled) {
  handled_ = handled;
  return S_OK;
}
bool DownloadStartingArguments::answers(REFIID requested) const {
  return is_one_of(requested, {&IID_ICoreWebView2DownloadStartingEventArgs});
}

} // namespace kivaro::stand_in
