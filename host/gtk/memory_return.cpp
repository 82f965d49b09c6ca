#include "memory_return.h"

#include <malloc.h>

namespace kivaro::gtk {

namespace {

gboolean return_free_memory(gpointer /*unused*/) {
  malloc_trim(0);
  return G_SOURCE_REMOVE;
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer /*unused*/) {
  if (event != WEBKIT_LOAD_FINISHED) {
    return;
  }
  g_signal_handlers_disconnect_by_func(view, reinterpret_cast<gpointer>(&on_load_changed), nullptr);
  // After the page's own work at load, at the loop's leisure.
  g_idle_add(&return_free_memory, nullptr);
}

} // namespace

void return_start_memory_once_loaded(WebKitWebView* view) {
  g_signal_connect(view, "load-changed", G_CALLBACK(&on_load_changed), nullptr);
}

} // namespace kivaro::gtk
