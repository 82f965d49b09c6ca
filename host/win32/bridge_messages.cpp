#include "bridge_messages.h"

#include "kivaro/numbered_messages.h"
#include "kivaro/win32/text.h"

#include <cstdint>
#include <utility>

namespace kivaro::win32 {

// Touched on the window's thread only; replies hold it from any thread.
struct BridgeMessages::State {
  BridgeHost host;
  PostReply post;
  std::uint64_t document_generation = 0;
  bool closed = false;
};

namespace {

// Settles from any thread; the reply goes out on the window's thread, unless the
// document that asked has been replaced or the view closed since.
template <typename SharedState>
Reply reply_to(SharedState state, std::shared_ptr<MainThreadQueue> main_thread,
               std::uint64_t generation, CallAddress call) {
  auto post = [state, main_thread, generation](std::string reply_json) {
    main_thread->post([state, generation, reply = wide(reply_json)] {
      if (state->closed || state->document_generation != generation || !state->post) {
        return;
      }
      state->post(reply);
    });
  };
  return Reply{[post, call](std::string result_json) {
                 post(numbered_result_json(call, result_json));
               },
               [post, call](std::string message) { post(numbered_error_json(call, message)); }};
}

} // namespace

BridgeMessages::BridgeMessages(const BridgeHost& host, std::shared_ptr<MainThreadQueue> main_thread)
    : state_(std::make_shared<State>(State{.host = host, .post = {}})),
      main_thread_(std::move(main_thread)) {}

void BridgeMessages::reply_through(PostReply post) {
  state_->post = std::move(post);
}

// The dispatch waits for the window's next turn: opening an address runs the shell,
// which may turn a message loop of its own, and WebView2 supports no nested message
// loop inside its event handlers. The opener's reply then settles after the opening.
void BridgeMessages::receive(WebMessage message) {
  auto numbered = numbered_message_from_json(message.json);
  if (!numbered || state_->closed) {
    return; // not from the bridge object: without a number no reply could find it
  }
  // The document that sent the message is the one shown now.
  const std::uint64_t generation = state_->document_generation;
  main_thread_->post([state = state_, main_thread = main_thread_, generation,
                    sender = std::move(message.sender), numbered = std::move(*numbered)]() mutable {
    if (state->closed) {
      return;
    }
    dispatch_page_message(state->host, sender, numbered.message,
                          reply_to(state, main_thread, generation, std::move(numbered.call)));
  });
}

void BridgeMessages::document_replaced() {
  ++state_->document_generation;
}

void BridgeMessages::close() {
  state_->closed = true;
  state_->post = nullptr;
}

} // namespace kivaro::win32
