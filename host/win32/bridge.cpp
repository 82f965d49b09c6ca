#include "bridge.h"

#include "event_handler.h"
#include "opener.h"
#include "page_origin.h"
#include "wide_text.h"

#include "kivaro/bridge_script.h"
#include "kivaro/numbered_messages.h"

#include <memory>
#include <string>
#include <utility>

namespace kivaro::win32 {

namespace {

std::string owned_text(HRESULT result, wchar_t* text) {
  const std::unique_ptr<wchar_t, decltype(&CoTaskMemFree)> owned{text, &CoTaskMemFree};
  return FAILED(result) || text == nullptr ? std::string{} : utf8(text);
}

} // namespace

Bridge::Bridge(const Commands& commands, std::shared_ptr<UiThreadQueue> ui_thread)
    : host_{.page_origin = page_origin, .commands = commands, .open_with_system = &open_with_shell},
      ui_thread_(std::move(ui_thread)) {}

HRESULT Bridge::install(ICoreWebView2* view, std::function<void(HRESULT)> installed) {
  const std::wstring script = wide(bridge_script(numbered_message_transport(), page_origin));
  auto completed = event_handler<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>(
      IID_ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler,
      [installed = std::move(installed)](HRESULT result, LPCWSTR /*script_id*/) {
        installed(result);
        return S_OK;
      });
  return view->AddScriptToExecuteOnDocumentCreated(script.c_str(), completed.Get());
}

HRESULT Bridge::serve(ICoreWebView2* view) {
  view_ = view;
  auto received = event_handler<ICoreWebView2WebMessageReceivedEventHandler>(
      IID_ICoreWebView2WebMessageReceivedEventHandler,
      [this](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* arguments) {
        receive(arguments);
        return S_OK;
      });
  EventRegistrationToken token{};
  return view->add_WebMessageReceived(received.Get(), &token);
}

// Every message names the document that sent it, and the gate checks that address.
void Bridge::receive(ICoreWebView2WebMessageReceivedEventArgs* arguments) {
  wchar_t* source = nullptr;
  const std::string sender = owned_text(arguments->get_Source(&source), source);
  wchar_t* json = nullptr;
  const std::string message = owned_text(arguments->get_WebMessageAsJson(&json), json);
  auto numbered = numbered_message_from_json(message);
  if (!numbered) {
    return; // not from the bridge object: without a number no answer could find it
  }
  dispatch_page_message(host_, sender, numbered->message, reply_to(numbered->id));
}

// Settles from any thread; the answer is posted to the page on the window's thread.
Reply Bridge::reply_to(std::uint64_t id) {
  auto post = [this, queue = ui_thread_](std::string answer_json) {
    queue->post([this, answer = wide(answer_json)] { view_->PostWebMessageAsJson(answer.c_str()); });
  };
  return Reply{[post, id](std::string result_json) { post(numbered_result_json(id, result_json)); },
               [post, id](std::string message) { post(numbered_error_json(id, message)); }};
}

} // namespace kivaro::win32
