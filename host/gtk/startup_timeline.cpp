#include "startup_timeline.h"

#include <array>
#include <cstdio>
#include <string>

namespace kivaro::gtk {

namespace {

bool started = false;

// The steps the page reports, each through a message handler of its own, so that a
// message needs no content: its handler's name says which step it is.
struct PageStep {
  const char* handler;
  const char* step;
};
constexpr std::array page_steps{
    PageStep{"kivaroTimelineScriptsRun", "page scripts run"},
    PageStep{"kivaroTimelineScreenDrawn", "first screen drawn"},
    PageStep{"kivaroTimelineScreenPainted", "first screen painted"},
    PageStep{"kivaroTimelineFontsReady", "first screen's fonts ready"},
    PageStep{"kivaroTimelinePageLoaded", "page loaded"},
};

// Module scripts run before DOMContentLoaded; the first screen is drawn when the app's
// placeholder spinner gives way, and painted by the frame after it; its fonts are ready
// once every face its text asked for has loaded (document.fonts.ready).
constexpr const char* page_script = R"(
(() => {
  const post = (handler) => window.webkit.messageHandlers[handler].postMessage(null);
  document.addEventListener('DOMContentLoaded', () => post('kivaroTimelineScriptsRun'));
  window.addEventListener('load', () => post('kivaroTimelinePageLoaded'));
  const watcher = new MutationObserver(() => {
    if (!document.querySelector('#app > :not(.loading)')) return;
    watcher.disconnect();
    post('kivaroTimelineScreenDrawn');
    requestAnimationFrame(() => setTimeout(() => post('kivaroTimelineScreenPainted'), 0));
    document.fonts.ready.then(() => post('kivaroTimelineFontsReady'));
  });
  watcher.observe(document, { childList: true, subtree: true });
})();
)";

void on_page_step(WebKitUserContentManager* /*manager*/, gpointer /*result*/, gpointer step) {
  note_startup_step(static_cast<const char*>(step));
}

gboolean on_first_bridge_call(WebKitUserContentManager* manager, gpointer /*message*/,
                              gpointer /*reply*/, gpointer /*unused*/) {
  note_startup_step("first bridge call");
  g_signal_handlers_disconnect_by_func(manager, reinterpret_cast<gpointer>(&on_first_bridge_call),
                                       nullptr);
  // Unhandled: the bridge answers it.
  return FALSE;
}

void on_web_process_asked_for(WebKitWebContext* /*web_context*/, gpointer /*unused*/) {
  note_startup_step("web process asked for");
}

void on_load_changed(WebKitWebView* /*view*/, WebKitLoadEvent event, gpointer /*unused*/) {
  switch (event) {
  case WEBKIT_LOAD_STARTED:
    note_startup_step("load started");
    break;
  case WEBKIT_LOAD_COMMITTED:
    note_startup_step("load committed");
    break;
  case WEBKIT_LOAD_FINISHED:
    note_startup_step("load finished");
    break;
  case WEBKIT_LOAD_REDIRECTED:
    break;
  }
}

gboolean on_window_drawn(GtkWidget* window, cairo_t* /*cairo*/, gpointer /*unused*/) {
  note_startup_step("window first drawn");
  g_signal_handlers_disconnect_by_func(window, reinterpret_cast<gpointer>(&on_window_drawn),
                                       nullptr);
  return FALSE;
}

} // namespace

void start_startup_timeline() {
  started = true;
  note_startup_step("main");
}

void note_startup_step(std::string_view step) {
  if (!started) {
    return;
  }
  std::fprintf(stderr, "timeline %lld %.*s\n", static_cast<long long>(g_get_monotonic_time()),
               static_cast<int>(step.size()), step.data());
}

void watch_page_start(WebKitWebContext* web_context, WebKitUserContentManager* content_manager) {
  if (!started) {
    return;
  }
  g_signal_connect(web_context, "initialize-web-extensions", G_CALLBACK(&on_web_process_asked_for),
                   nullptr);
  g_signal_connect(content_manager, "script-message-with-reply-received",
                   G_CALLBACK(&on_first_bridge_call), nullptr);
  for (const PageStep& page_step : page_steps) {
    webkit_user_content_manager_register_script_message_handler(content_manager, page_step.handler);
    const std::string signal = std::string{"script-message-received::"} + page_step.handler;
    g_signal_connect(content_manager, signal.c_str(), G_CALLBACK(&on_page_step),
                     const_cast<char*>(page_step.step));
  }
  WebKitUserScript* script =
      webkit_user_script_new(page_script, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content_manager, script);
  webkit_user_script_unref(script);
}

void watch_window_start(GtkWindow* window, WebKitWebView* view) {
  if (!started) {
    return;
  }
  g_signal_connect(window, "draw", G_CALLBACK(&on_window_drawn), nullptr);
  g_signal_connect(view, "load-changed", G_CALLBACK(&on_load_changed), nullptr);
}

} // namespace kivaro::gtk
