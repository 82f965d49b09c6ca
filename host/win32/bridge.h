// The bridge between the page and the host on WebView2. The web view cannot answer
// a message, so the page numbers each one and names its document, and the host posts
// the answer back under both (bridge_messages.h).
#pragma once

#include "bridge_messages.h"
#include "main_thread.h"

#include "kivaro/bridge_dispatch.h"
#include "kivaro/commands.h"

#include <WebView2.h>

#include <functional>
#include <memory>

namespace kivaro::win32 {

class Bridge {
public:
  // The commands must outlive every call; answers reach the view through the window's
  // thread and are dropped once the view is closed.
  Bridge(const Commands& commands, std::shared_ptr<MainThreadQueue> main_thread);
  Bridge(const Bridge&) = delete;
  Bridge& operator=(const Bridge&) = delete;

  // Installs the bridge object and the link-click script for every document, then
  // calls `installed` with the outcome.
  HRESULT install(ICoreWebView2* view, std::function<void(HRESULT)> installed);

  // Answers the page's messages from now on; the view must stay until close().
  HRESULT serve(ICoreWebView2* view);

  // A top-level navigation went ahead: the document that made the calls so far is going.
  void document_replaced();

  // The view is closed: no more answers.
  void close();

private:
  BridgeMessages messages_;
};

} // namespace kivaro::win32
