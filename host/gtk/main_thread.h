// Hands work from any thread to the main loop, which owns the window, the web view
// and every reply to the page.
#pragma once

#include <glib.h>

#include <utility>

namespace kivaro::gtk {

// Runs at once when called on the main thread while it owns the loop. Work still
// queued when the loop has ended is dropped with the process.
template <typename Work> void on_main_thread(Work work) {
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<Work*>(data))();
        return G_SOURCE_REMOVE;
      },
      new Work(std::move(work)), [](gpointer data) { delete static_cast<Work*>(data); });
}

} // namespace kivaro::gtk
