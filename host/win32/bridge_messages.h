// The host's side of the bridge on a web view that cannot answer a message: each
// message is dispatched once the web view's handler has returned, and each reply is
// posted back on the window's thread under the call's number and document, to the
// document that asked only.
#pragma once

#include "main_thread.h"
#include "web_message.h"

#include "kivaro/bridge_dispatch.h"

#include <functional>
#include <memory>
#include <string>

namespace kivaro::win32 {

class BridgeMessages {
public:
  // Posts one reply, as JSON text, to the view's top-level document.
  using PostReply = std::function<void(const std::wstring& reply_json)>;

  // What the host reaches must outlive every call; so must the window's thread.
  BridgeMessages(const BridgeHost& host, std::shared_ptr<MainThreadQueue> main_thread);
  BridgeMessages(const BridgeMessages&) = delete;
  BridgeMessages& operator=(const BridgeMessages&) = delete;

  // From now on replies go out through `post`. Window's thread only, as all below.
  void reply_through(PostReply post);

  // A message from a web view's handler.
  void receive(WebMessage message);

  // The top-level document is being replaced: replies to calls made so far are dropped.
  void document_replaced();

  // The view is closed: nothing more is dispatched or posted.
  void close();

private:
  struct State;

  std::shared_ptr<State> state_;
  std::shared_ptr<MainThreadQueue> main_thread_;
};

} // namespace kivaro::win32
