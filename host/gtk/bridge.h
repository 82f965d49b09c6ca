// The bridge between the page and the host: the bridge object in every document of the
// top frame, and the host's answers to its calls.
#pragma once

#include "gobject_handle.h"

#include "kivaro/bridge_dispatch.h"
#include "kivaro/commands.h"

#include <webkit2/webkit2.h>

#include <string_view>

namespace kivaro::gtk {

class Bridge {
public:
  explicit Bridge(const Commands& commands);
  Bridge(const Bridge&) = delete;
  Bridge& operator=(const Bridge&) = delete;

  // Installs the bridge object and the link-click script for every document of the top
  // frame; no frame below it gets them.
  void install(WebKitUserContentManager* manager);

  // The view whose page may call. A message does not say which document sent it,
  // so calls are answered only while this view shows the page origin.
  void serve(WebKitWebView* view);

  // What the served view shows; empty before a view is served and once it is gone.
  [[nodiscard]] std::string_view shown_address() const;

private:
  static gboolean on_message(WebKitUserContentManager* manager, JSCValue* message,
                             WebKitScriptMessageReply* reply, gpointer bridge);
  void receive(JSCValue* message, WebKitScriptMessageReply* reply);

  const BridgeHost host_;
  WeakPointer<WebKitWebView> view_;
};

} // namespace kivaro::gtk
