// The bridge between the page and the host on WebView2. The web view cannot answer
// a message, so the page numbers each one and the host posts the answer back under
// the same number.
#pragma once

#include "ui_thread.h"

#include "kivaro/bridge_dispatch.h"
#include "kivaro/commands.h"

#include <WebView2.h>

#include <memory>

namespace kivaro::win32 {

class Bridge {
public:
  // The commands and the view must outlive every call; answers reach the view through
  // the window's thread and are dropped once the window is gone.
  Bridge(const Commands& commands, std::shared_ptr<UiThreadQueue> ui_thread);
  Bridge(const Bridge&) = delete;
  Bridge& operator=(const Bridge&) = delete;

  // Installs the bridge object and the link-click script for every document, then
  // calls `installed` with the outcome.
  HRESULT install(ICoreWebView2* view, std::function<void(HRESULT)> installed);

  // Answers the page's messages from now on.
  HRESULT serve(ICoreWebView2* view);

private:
  void receive(ICoreWebView2WebMessageReceivedEventArgs* arguments);
  Reply reply_to(std::uint64_t id);

  BridgeHost host_;
  std::shared_ptr<UiThreadQueue> ui_thread_;
  ICoreWebView2* view_ = nullptr;
};

} // namespace kivaro::win32
