#include "bridge.h"

#include "document_script.h"
#include "opener.h"
#include "page_origin.h"

#include "kivaro/bridge_script.h"
#include "kivaro/win32/event_handler.h"

#include <utility>

namespace kivaro::win32 {

Bridge::Bridge(const Commands& commands, std::shared_ptr<MainThreadQueue> main_thread)
    : messages_(BridgeHost{.page_origin = page_origin,
                           .commands = commands,
                           .open_with_system = &open_with_shell},
                std::move(main_thread)) {}

HRESULT Bridge::install(ICoreWebView2* view, std::function<void(HRESULT)> installed) {
  return add_document_script(view, bridge_script(numbered_message_transport(), page_origin),
                             std::move(installed));
}

// Every message names the document that sent it, and the gate checks that address.
HRESULT Bridge::serve(ICoreWebView2* view) {
  // A view that cannot take an answer any more is closing with its document.
  messages_.reply_through([view](const std::wstring& answer) {
    static_cast<void>(view->PostWebMessageAsJson(answer.c_str()));
  });
  auto received = event_handler<ICoreWebView2WebMessageReceivedEventHandler>(
      IID_ICoreWebView2WebMessageReceivedEventHandler,
      [this](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* arguments) {
        messages_.receive(read_web_message(arguments));
        return S_OK;
      });
  EventRegistrationToken token{};
  return view->add_WebMessageReceived(received.Get(), &token);
}

void Bridge::document_replaced() {
  messages_.document_replaced();
}

void Bridge::close() {
  messages_.close();
}

} // namespace kivaro::win32
