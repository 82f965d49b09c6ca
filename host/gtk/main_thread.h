// Hands work from any thread to the main loop, which owns the window, the web view
// and every reply to the page.
#pragma once

#include <glib.h>

#include <utility>

namespace kivaro::gtk {

// Called on the main thread as its loop ends: from then on, work handed over is dropped,
// because the window and the web view it would touch are being torn down.
void end_main_thread_work();
bool main_thread_work_ended();

// Runs at once when called on the main thread while it owns the loop. From any other
// thread the work waits for the main loop and never runs on the calling thread. (Asking
// the context to invoke the work would run it on the calling thread whenever no thread
// owns the context, as happens once the loop has ended.)
template <typename Work> void on_main_thread(Work work) {
  GMainContext* context = g_main_context_default();
  if (g_main_context_is_owner(context) != FALSE) {
    if (!main_thread_work_ended()) {
      work();
    }
    return;
  }
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(
      source,
      [](gpointer data) -> gboolean {
        if (!main_thread_work_ended()) {
          (*static_cast<Work*>(data))();
        }
        return G_SOURCE_REMOVE;
      },
      new Work(std::move(work)), [](gpointer data) { delete static_cast<Work*>(data); });
  g_source_attach(source, context);
  g_source_unref(source);
}

} // namespace kivaro::gtk
