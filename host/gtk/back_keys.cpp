#include "back_keys.h"

#include "kivaro/back_script.h"

#include <memory>
#include <string>

namespace kivaro::gtk {

namespace {

constexpr guint mouse_back_button = 8;

struct UserScriptUnref {
  void operator()(WebKitUserScript* script) const { webkit_user_script_unref(script); }
};
using UserScriptHandle = std::unique_ptr<WebKitUserScript, UserScriptUnref>;

// The view keeps the Back button's press and release from the page, which would
// otherwise take them for a click of its own.
gboolean on_button(GtkWidget* widget, GdkEventButton* event, gpointer /*data*/) {
  if (event->button != mouse_back_button) {
    return FALSE;
  }
  if (event->type == GDK_BUTTON_PRESS) {
    const std::string ask{ask_page_to_go_back()};
    webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(widget), ask.c_str(), -1, nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
  }
  return TRUE;
}

} // namespace

void connect_back_keys(WebKitWebView* view) {
  // The keys are heard in the page, ahead of its own listeners (kivaro/back_script.h).
  const std::string source{back_key_listener()};
  const UserScriptHandle listener{
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr)};
  webkit_user_content_manager_add_script(webkit_web_view_get_user_content_manager(view),
                                         listener.get());

  g_signal_connect(view, "button-press-event", G_CALLBACK(&on_button), nullptr);
  g_signal_connect(view, "button-release-event", G_CALLBACK(&on_button), nullptr);
}

} // namespace kivaro::gtk
