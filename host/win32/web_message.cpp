#include "web_message.h"

#include "web_view_text.h"

#include "kivaro/win32/text.h"

namespace kivaro::win32 {

// Each out-parameter is read by a statement of its own and used only after it: read
// in one expression, the text could be taken before the call that fills it.
WebMessage read_web_message(ICoreWebView2WebMessageReceivedEventArgs* arguments) {
  WebMessage message;
  wchar_t* source = nullptr;
  const HRESULT source_read = arguments->get_Source(&source);
  const WebViewText owned_source{source};
  if (SUCCEEDED(source_read)) {
    message.sender = utf8_text(owned_source);
  }
  wchar_t* json = nullptr;
  const HRESULT json_read = arguments->get_WebMessageAsJson(&json);
  const WebViewText owned_json{json};
  if (SUCCEEDED(json_read)) {
    message.json = utf8_text(owned_json);
  }
  return message;
}

} // namespace kivaro::win32
