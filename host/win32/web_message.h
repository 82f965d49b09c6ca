// One message the page posted to the host through the web view.
#pragma once

#include <WebView2.h>

#include <string>

namespace kivaro::win32 {

struct WebMessage {
  std::string sender; // the address of the document that posted it
  std::string json;   // the message as JSON text
};

// A field whose read fails stays empty; an empty sender is never the page origin.
WebMessage read_web_message(ICoreWebView2WebMessageReceivedEventArgs* arguments);

} // namespace kivaro::win32
