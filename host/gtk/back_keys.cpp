#include "back_keys.h"

#include <memory>

namespace kivaro::gtk {

namespace {

// The page's hook answers true when it went back (or closed a sheet) and false when
// it has nowhere to go; on false the host does nothing more.
constexpr const char* ask_page_to_go_back =
    "typeof globalThis.__kivBack === 'function' && globalThis.__kivBack() === true";

// The keys are heard in the page, ahead of its own listeners, because only the page
// knows whether a field is being edited, and a field keeps Escape for itself (it ends
// an input method's composition or clears a search box). A key the hook used stops
// there, so a sheet that Escape closes does not also see it and close a second time.
constexpr const char* back_key_listener = R"js((() => {
  'use strict';
  const modifiers = ['altKey', 'ctrlKey', 'shiftKey', 'metaKey'];
  const holdsOnly = (event, held) => modifiers.every((modifier) => event[modifier] === (modifier === held));
  const notTyped = new Set(['button', 'checkbox', 'color', 'file', 'image', 'radio', 'range', 'reset', 'submit']);
  const isEditing = (target) =>
    target instanceof HTMLTextAreaElement ||
    target instanceof HTMLSelectElement ||
    (target instanceof HTMLInputElement && !notTyped.has(target.type)) ||
    (target instanceof HTMLElement && target.isContentEditable);
  const meansBack = (event) =>
    (event.key === 'ArrowLeft' && holdsOnly(event, 'altKey')) ||
    (event.key === 'Escape' && holdsOnly(event, null) && !isEditing(event.target));

  globalThis.addEventListener('keydown', (event) => {
    // A held key goes back once, not through every screen.
    if (event.repeat || event.isComposing || !meansBack(event)) return;
    if (typeof globalThis.__kivBack !== 'function' || globalThis.__kivBack() !== true) return;
    event.preventDefault();
    event.stopImmediatePropagation();
  }, true);
})();)js";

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
    webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(widget), ask_page_to_go_back, -1, nullptr,
                                        nullptr, nullptr, nullptr, nullptr);
  }
  return TRUE;
}

} // namespace

void connect_back_keys(WebKitWebView* view) {
  const UserScriptHandle listener{
      webkit_user_script_new(back_key_listener, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr)};
  webkit_user_content_manager_add_script(webkit_web_view_get_user_content_manager(view),
                                         listener.get());

  g_signal_connect(view, "button-press-event", G_CALLBACK(&on_button), nullptr);
  g_signal_connect(view, "button-release-event", G_CALLBACK(&on_button), nullptr);
}

} // namespace kivaro::gtk
