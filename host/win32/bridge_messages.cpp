#include "bridge_messages.h"

#include "wide_text.h"

#include "kivaro/numbered_messages.h"

#include <cstdint>
#include <utility>

namespace kivaro::win32 {

// Touched on the window's thread only; replies hold it from any thread.
struct BridgeMessages::State {
  BridgeHost host;
  PostAnswer post;
  std::uint64_t document_generation = 0;
  bool closed = false;
};

namespace {

// Settles from any thread; the answer goes out on the window's thread, unless the
// document that asked has been replaced or the view closed since.
template <typename SharedState>
Reply reply_to(SharedState state, std::shared_ptr<UiThreadQueue> ui_thread,
               std::uint64_t generation, CallAddress call) {
  auto post = [state, ui_thread, generation](std::string answer_json) {
    ui_thread->post([state, generation, answer = wide(answer_json)] {
      if (state->closed || state->document_generation != generation || !state->post) {
        return;
      }
      state->post(answer);
    });
  };
  return Reply{[post, call](std::string result_json) {
                 post(numbered_result_json(call, result_json));
               },
               [post, call](std::string message) { post(numbered_error_json(call, message)); }};
}

} // namespace

BridgeMessages::BridgeMessages(const BridgeHost& host, std::shared_ptr<UiThreadQueue> ui_thread)
    : state_(std::make_shared<State>(State{.host = host, .post = {}})),
      ui_thread_(std::move(ui_thread)) {}

void BridgeMessages::answer_through(PostAnswer post) {
  state_->post = std::move(post);
}

// The dispatch waits for the window's next turn: opening an address runs the shell,
// which may turn a message loop of its own, and WebView2 supports no nested message
// loop inside its event handlers. The opener's reply then settles after the opening.
void BridgeMessages::receive(WebMessage message) {
  auto numbered = numbered_message_from_json(message.json);
  if (!numbered || state_->closed) {
    return; // not from the bridge object: without a number no answer could find it
  }
  // The document that sent the message is the one shown now.
  const std::uint64_t generation = state_->document_generation;
  ui_thread_->post([state = state_, ui_thread = ui_thread_, generation,
                    sender = std::move(message.sender), numbered = std::move(*numbered)]() mutable {
    if (state->closed) {
      return;
    }
    dispatch_page_message(state->host, sender, numbered.message,
                          reply_to(state, ui_thread, generation, std::move(numbered.call)));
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
