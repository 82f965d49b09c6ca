// Hands work from any thread to the main loop, which owns the window, the web view
// and every reply to the page.
#pragma once

#include <glib.h>

#include <memory>
#include <utility>

namespace kivaro::gtk {

// Called on the main thread as its loop ends: from then on, work handed over is dropped,
// because the window and the web view it would touch are being torn down.
void end_main_thread_work();
bool main_thread_work_ended();

// One piece of work waiting for the main loop.
class MainThreadWork {
public:
  virtual ~MainThreadWork() = default;
  virtual void run() = 0;
};

// Queues work for the main loop. Work handed over while earlier work still waits goes
// out with it, in order, at one turn of the loop: many replies arriving together cost
// the main thread one wake-up, not one each.
void queue_for_main_loop(std::unique_ptr<MainThreadWork> work);

// Runs at once when called on the main thread while it owns the loop. From any other
// thread the work waits for the main loop and never runs on the calling thread. (Asking
// the context to invoke the work would run it on the calling thread whenever no thread
// owns the context, as happens once the loop has ended.)
template <typename Work> void on_main_thread(Work work) {
  if (g_main_context_is_owner(g_main_context_default()) != FALSE) {
    if (!main_thread_work_ended()) {
      work();
    }
    return;
  }
  struct Queued final : MainThreadWork {
    explicit Queued(Work&& queued) : work(std::move(queued)) {}
    void run() override { work(); }
    Work work;
  };
  queue_for_main_loop(std::make_unique<Queued>(std::move(work)));
}

} // namespace kivaro::gtk
