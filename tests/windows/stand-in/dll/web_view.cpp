/*
 * Turns the program's web view calls into JSON messages to a session, and the session's messages
 * back into events. Navigation, script and message calls return once their message is sent;
 * results arrive later through receive() or a callback registered with expect_answer. An event
 * passes from receive() to raise(), which builds its arguments object, has invoke() run the
 * registered handlers and, where the event needs a reply, has decide() send what they left in the
 * arguments. The closed_ flag stops both those calls and the handlers.
 */
#include "web_view.h"

#include "event_arguments.h"
#include "handed_out_strings.h"
#include "names.h"
#include "settings.h"
#include "wildcard.h"

#include "kivaro/win32/text.h"

#include <algorithm>
#include <utility>

namespace kivaro::stand_in {

namespace {

using Microsoft::WRL::ComPtr;
using Json = Session::Json;

// What the runtime answers once the web view is closed.
constexpr HRESULT closed_error = HRESULT_FROM_WIN32(ERROR_INVALID_STATE);

} // namespace

// settings_ is built from the member, as the parameter has been moved from by then; session_ must
// therefore be declared before settings_.
WebView::WebView(std::shared_ptr<Session> session)
    : session_(std::move(session)), settings_(make_object<Settings>(session_)) {}

// Each later interface extends the one before, so one object can answer for all 22; a newer
// interface has to be added to this list as well as implemented.
bool WebView::answers(REFIID requested) const {
  return is_one_of(requested, {&IID_ICoreWebView2,    &IID_ICoreWebView2_2,  &IID_ICoreWebView2_3,
                               &IID_ICoreWebView2_4,  &IID_ICoreWebView2_5,  &IID_ICoreWebView2_6,
                               &IID_ICoreWebView2_7,  &IID_ICoreWebView2_8,  &IID_ICoreWebView2_9,
                               &IID_ICoreWebView2_10, &IID_ICoreWebView2_11, &IID_ICoreWebView2_12,
                               &IID_ICoreWebView2_13, &IID_ICoreWebView2_14, &IID_ICoreWebView2_15,
                               &IID_ICoreWebView2_16, &IID_ICoreWebView2_17, &IID_ICoreWebView2_18,
                               &IID_ICoreWebView2_19, &IID_ICoreWebView2_20, &IID_ICoreWebView2_21,
                               &IID_ICoreWebView2_22});
}

// Only sets the flag: the session and the handler lists stay, and answers still under way test it
// when they arrive.
void WebView::close() {
  closed_ = true;
}

HRESULT WebView::get_Settings(ICoreWebView2Settings** settings) {
  return give_object<ICoreWebView2Settings>(settings_.Get(), settings);
}

// Follows the last document message, not Navigate(), so it keeps the old address until the session
// reports a new document.
HRESULT WebView::get_Source(LPWSTR* uri) {
  return hand_out(source_, "ICoreWebView2::get_Source", uri);
}

HRESULT WebView::Navigate(LPCWSTR uri) {
  if (closed_) {
    return closed_error;
  }
  if (uri == nullptr || *uri == L'\0') {
    return E_INVALIDARG;
  }
  session_->send({{"type", "navigate"}, {"uri", win32::utf8(uri)}});
  return S_OK;
}

HRESULT WebView::Reload() {
  if (closed_) {
    return closed_error;
  }
  session_->send({{"type", "reload"}});
  return S_OK;
}

HRESULT WebView::AddScriptToExecuteOnDocumentCreated(
    LPCWSTR script, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) {
  if (closed_) {
    return closed_error;
  }
  if (script == nullptr) {
    return E_INVALIDARG;
  }
  // Registered before the message is sent, so an answer cannot come before its callback exists;
  // call ties the two together. The ComPtrs keep the view and the handler alive until then, and a
  // null handler is allowed.
  const int call = session_->expect_answer(
      [self = ComPtr<WebView>(this),
       completed = ComPtr<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>(
           handler)](const Json& answer) {
        if (self->closed_ || !completed) {
          return;
        }
        const std::wstring id = win32::wide(answer.value("scriptId", ""));
        self->session_->run_handler([&] { completed->Invoke(S_OK, id.c_str()); });
      });
  session_->send({{"type", "addScript"}, {"call", call}, {"source", win32::utf8(script)}});
  return S_OK;
}

// In the current document, as the runtime runs it; the result is the script's value as
// JSON, "null" for one that has none.
HRESULT WebView::ExecuteScript(LPCWSTR script,
                               ICoreWebView2ExecuteScriptCompletedHandler* handler) {
  if (closed_) {
    return closed_error;
  }
  if (script == nullptr) {
    return E_INVALIDARG;
  }
  // closed_ is tested again when the answer comes, so a script started before close() can end
  // without its handler being called.
  const int call = session_->expect_answer(
      [self = ComPtr<WebView>(this), completed = ComPtr<ICoreWebView2ExecuteScriptCompletedHandler>(
                                         handler)](const Json& answer) {
        if (self->closed_ || !completed) {
          return;
        }
        const std::wstring result = win32::wide(answer.value("result", "null"));
        self->session_->run_handler([&] { completed->Invoke(S_OK, result.c_str()); });
      });
  session_->send({{"type", "executeScript"}, {"call", call}, {"source", win32::utf8(script)}});
  return S_OK;
}

HRESULT WebView::PostWebMessageAsJson(LPCWSTR json) {
  if (closed_) {
    return closed_error;
  }
  // accept() checks the text without throwing, so malformed JSON becomes an error code for the
  // caller.
  if (json == nullptr || !Json::accept(win32::utf8(json))) {
    return E_INVALIDARG;
  }
  // document_ is the number from the latest document message, so the message names the document it
  // was posted to.
  session_->send({{"type", "postMessage"}, {"json", win32::utf8(json)}, {"document", document_}});
  return S_OK;
}

HRESULT WebView::PostWebMessageAsString(LPCWSTR text) {
  if (text == nullptr) {
    return E_INVALIDARG;
  }
  // dump() adds the quotes and escapes: say "hi" becomes "say \"hi\"". The closed check is left to
  // PostWebMessageAsJson.
  const std::string as_json = Json(win32::utf8(text)).dump();
  return PostWebMessageAsJson(win32::wide(as_json).c_str());
}

HRESULT WebView::AddWebResourceRequestedFilter(LPCWSTR uri,
                                               COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) {
  if (uri == nullptr) {
    return E_INVALIDARG;
  }
  filters_.push_back({uri, context});
  session_->record("ICoreWebView2::AddWebResourceRequestedFilter",
                   {{"uri", win32::utf8(uri)}, {"context", resource_context_name(context)}});
  return S_OK;
}

HRESULT WebView::RemoveWebResourceRequestedFilter(LPCWSTR uri,
                                                  COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) {
  if (uri == nullptr) {
    return E_INVALIDARG;
  }
  // Compares the pattern as text, not as a wildcard, and takes out one entry: a filter added twice
  // needs two removals.
  const auto found = std::find_if(filters_.begin(), filters_.end(), [&](const Filter& filter) {
    return filter.uri == uri && filter.context == context;
  });
  if (found == filters_.end()) {
    return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
  }
  filters_.erase(found);
  return S_OK;
}

// Every request of the page comes from the stand-in's one document or its frames, so
// the kinds of source add nothing to the matching.
HRESULT WebView::AddWebResourceRequestedFilterWithRequestSourceKinds(
    LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context,
    COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS sources) {
  if (uri == nullptr) {
    return E_INVALIDARG;
  }
  // Goes into the same list as the plain filter call, so either removal method can take it out;
  // sources is only recorded.
  filters_.push_back({uri, context});
  session_->record("ICoreWebView2_22::AddWebResourceRequestedFilterWithRequestSourceKinds",
                   {{"uri", win32::utf8(uri)},
                    {"context", resource_context_name(context)},
                    {"sources", static_cast<int>(sources)}});
  return S_OK;
}

HRESULT WebView::RemoveWebResourceRequestedFilterWithRequestSourceKinds(
    LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context,
    COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS /*sources*/) {
  return RemoveWebResourceRequestedFilter(uri, context);
}

// One matching filter is enough, and with none set nothing passes. CONTEXT_ALL covers every
// context; a filter for scripts does not take an image.
bool WebView::filtered(const std::wstring& uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) const {
  return std::any_of(filters_.begin(), filters_.end(), [&](const Filter& filter) {
    return (filter.context == COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL || filter.context == context) &&
           matches_wildcard(filter.uri, uri);
  });
}

void WebView::receive(const Json& message) {
  const std::string type = message.value("type", "");
  if (type == "document") {
    document_ = message.value("document", std::int64_t{0});
    source_ = win32::wide(message.value("uri", ""));
    return;
  }
  if (type == "event") {
    raise(message);
  }
}

template <typename Handler, typename Arguments>
void WebView::invoke(const HandlerList<Handler>& handlers, Arguments* arguments) {
  handlers.for_each([&](Handler* handler) {
    // Tested for each handler because an earlier one may have closed the view. All get the same
    // arguments, so a later one sees what an earlier one set.
    if (closed_) {
      return;
    }
    session_->run_handler([&] { handler->Invoke(this, arguments); });
  });
}

// Copies the event's name and id so the session can pair the decision with its event: id 7 comes
// back as 7, a missing one as null.
void WebView::decide(const Json& event, Json outcome) {
  outcome["type"] = "decision";
  outcome["event"] = event.value("event", "");
  outcome["id"] = event.value("id", Json());
  session_->send(outcome);
}

void WebView::raise(const Json& event) {
  // A handler may let go of the last reference to the view.
  const ComPtr<WebView> kept{this};
  const std::string name = event.value("event", "");
  if (name == "navigationStarting" || name == "frameNavigationStarting") {
    const auto arguments = make_object<NavigationStartingArguments>(event);
    invoke(name == "navigationStarting" ? navigation_starting_ : frame_navigation_starting_,
           arguments.Get());
    // Sent after the handlers have run, and also for a closed view, where none ran and the
    // arguments are as they were built.
    decide(event, arguments->decision());
  } else if (name == "navigationCompleted") {
    const auto arguments = make_object<NavigationCompletedArguments>(event);
    invoke(navigation_completed_, arguments.Get());
  } else if (name == "webMessage") {
    const auto arguments = make_object<WebMessageArguments>(event);
    invoke(web_message_received_, arguments.Get());
  } else if (name == "webResourceRequested") {
    const auto context = resource_context(event.value("context", "OTHER"))
                             .value_or(COREWEBVIEW2_WEB_RESOURCE_CONTEXT_OTHER);
    // A request no filter wants, or one that comes after close(), gets a null response at once and
    // no handler runs.
    if (closed_ || !filtered(win32::wide(event.value("uri", "")), context)) {
      decide(event, {{"response", nullptr}});
      return;
    }
    const auto arguments = make_object<WebResourceRequestedArguments>(event, context);
    invoke(web_resource_requested_, arguments.Get());
    decide(event, arguments->decision());
  } else if (name == "newWindowRequested") {
    const auto arguments = make_object<NewWindowRequestedArguments>(event);
    invoke(new_window_requested_, arguments.Get());
    decide(event, arguments->decision());
  } else if (name == "processFailed") {
    const auto kind = process_failed_kind(event.value("kind", ""));
    // An unknown kind is dropped, as this event sends no decision; an unknown permission below is
    // still raised under a fallback kind, because a decision has to go back.
    if (!kind) {
      return;
    }
    const auto arguments = make_object<ProcessFailedArguments>(*kind);
    invoke(process_failed_, arguments.Get());
  } else if (name == "permissionRequested") {
    const auto kind = permission_kind(event.value("kind", ""))
                          .value_or(COREWEBVIEW2_PERMISSION_KIND_UNKNOWN_PERMISSION);
    const auto arguments = make_object<PermissionRequestedArguments>(event, kind);
    invoke(permission_requested_, arguments.Get());
    decide(event, arguments->decision());
  } else if (name == "downloadStarting") {
    const auto arguments = make_object<DownloadStartingArguments>();
    invoke(download_starting_, arguments.Get());
    decide(event, arguments->decision());
  }
}

} // namespace kivaro::stand_in
