// The script a web view runs at the start of every document, before the page's own:
// it installs the bridge object `kivaroHost` and the link-click listener. The script is
// the same on every backend; only its transport, the way a message reaches the host and
// its answer comes back, differs.
#pragma once

#include <string>
#include <string_view>

namespace kivaro {

// For a web view whose message handler answers each message itself (WebKit's script
// message handlers with replies): `handler_name` is the handler the page posts each
// message to, as JSON text; the answer is the result as JSON text.
std::string reply_channel_transport(std::string_view handler_name);

// For a web view without answers to messages (WebView2's postMessage): each message
// carries a request id and the sending document's own random name, and the host posts
// the answer back under both, as numbered_messages.h writes it; a document takes only
// answers under its own name.
std::string_view numbered_message_transport();

// `transport` is one of the two above: a script expression whose value is a function
// that posts one message object and returns a promise of the host's answer.
std::string bridge_script(std::string_view transport, std::string_view page_origin);

} // namespace kivaro
