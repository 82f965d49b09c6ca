#include "bridge.h"

#include "gobject_handle.h"
#include "main_thread.h"
#include "opener.h"
#include "page_origin.h"

#include "kivaro/bridge_dispatch.h"
#include "kivaro/bridge_script.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace kivaro::gtk {

namespace {

// The name of the script message handler the bridge object posts to.
constexpr std::string_view handler_name = "kivaro";

struct ScriptReplyUnref {
  void operator()(WebKitScriptMessageReply* reply) const {
    webkit_script_message_reply_unref(reply);
  }
};

// The page's pending promise. Only the main thread may touch it.
struct PageReply {
  std::unique_ptr<WebKitScriptMessageReply, ScriptReplyUnref> reply;
  ObjectHandle<JSCContext> context;

  // The bridge script reads the JSON text on the page's side.
  void resolve(const std::string& result_json) const {
    const ObjectHandle<JSCValue> value{jsc_value_new_string(context.get(), result_json.c_str())};
    webkit_script_message_reply_return_value(reply.get(), value.get());
  }

  void reject(const std::string& message) const {
    webkit_script_message_reply_return_error_message(reply.get(), message.c_str());
  }
};

// Settles from any thread; the page's promise is always settled on the main thread.
Reply reply_on_main_thread(std::unique_ptr<PageReply> page_reply) {
  auto slot = std::make_shared<std::unique_ptr<PageReply>>(std::move(page_reply));
  return Reply{[slot](std::string result_json) {
                 on_main_thread([page = std::move(*slot), result = std::move(result_json)] {
                   page->resolve(result);
                 });
               },
               [slot](std::string message) {
                 on_main_thread(
                     [page = std::move(*slot), text = std::move(message)] { page->reject(text); });
               }};
}

// The message's JSON text, NUL characters included; nothing when the page posted no text.
std::optional<std::string> message_text(JSCValue* message) {
  if (jsc_value_is_string(message) == FALSE) {
    return std::nullopt;
  }
  const BytesHandle bytes{jsc_value_to_string_as_bytes(message)};
  if (!bytes) {
    return std::nullopt;
  }
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
  return std::string(data == nullptr ? "" : data, size);
}

} // namespace

Bridge::Bridge(const Commands& commands)
    : host_{.page_origin = page_origin,
            .commands = commands,
            .open_with_system = &open_with_desktop} {}

void Bridge::install(WebKitUserContentManager* manager) {
  const std::string source = bridge_script(reply_channel_transport(handler_name), page_origin);
  // The top frame only: a message does not say which frame sent it, and the policy lets
  // no frame load; a frame a script makes in place gets no bridge object either.
  WebKitUserScript* script =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);

  const std::string handler{handler_name};
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, handler.c_str(),
                                                                         nullptr);
  const std::string signal = "script-message-with-reply-received::" + handler;
  g_signal_connect(manager, signal.c_str(), G_CALLBACK(&Bridge::on_message), this);
}

void Bridge::serve(WebKitWebView* view) {
  view_.reset(view);
}

std::string_view Bridge::shown_address() const {
  const char* shown = view_.get() == nullptr ? nullptr : webkit_web_view_get_uri(view_.get());
  return shown == nullptr ? std::string_view{} : std::string_view{shown};
}

gboolean Bridge::on_message(WebKitUserContentManager* /*manager*/, JSCValue* message,
                            WebKitScriptMessageReply* reply, gpointer bridge) {
  static_cast<Bridge*>(bridge)->receive(message, reply);
  return TRUE;
}

// A message does not say which document sent it, so the gate looks at what the view shows.
void Bridge::receive(JSCValue* message, WebKitScriptMessageReply* reply) {
  // The commands stop with the main loop; the page is going too, so nothing answers.
  if (main_thread_work_ended()) {
    return;
  }
  auto page_reply = std::make_unique<PageReply>(PageReply{
      .reply =
          std::unique_ptr<WebKitScriptMessageReply, ScriptReplyUnref>{
              webkit_script_message_reply_ref(reply)},
      .context = ObjectHandle<JSCContext>{static_cast<JSCContext*>(
          g_object_ref(jsc_value_get_context(message)))},
  });
  const auto text = message_text(message);
  dispatch_page_message(host_, shown_address(), text ? page_message_from_json(*text) : std::nullopt,
                        reply_on_main_thread(std::move(page_reply)));
}

} // namespace kivaro::gtk
