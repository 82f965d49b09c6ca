#include "main_thread.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace kivaro::gtk {

namespace {

std::atomic<bool> work_ended{false};

// Work waiting for the main loop, and whether a turn of the loop is already asked for.
struct WaitingWork {
  std::mutex mutex;
  std::vector<std::unique_ptr<MainThreadWork>> queue;
  bool turn_asked = false;
};

// Never destroyed: work still queued when the process ends holds the web view's
// objects, which must not be released after the toolkit is gone.
WaitingWork& waiting_work() {
  static auto* const waiting = new WaitingWork;
  return *waiting;
}

gboolean run_waiting_work(gpointer /*unused*/) {
  std::vector<std::unique_ptr<MainThreadWork>> batch;
  {
    WaitingWork& waiting = waiting_work();
    const std::scoped_lock lock(waiting.mutex);
    batch.swap(waiting.queue);
    waiting.turn_asked = false;
  }
  for (const auto& work : batch) {
    if (!main_thread_work_ended()) {
      work->run();
    }
  }
  return G_SOURCE_REMOVE;
}

} // namespace

void end_main_thread_work() {
  work_ended = true;
}

bool main_thread_work_ended() {
  return work_ended;
}

void queue_for_main_loop(std::unique_ptr<MainThreadWork> work) {
  WaitingWork& waiting = waiting_work();
  {
    const std::scoped_lock lock(waiting.mutex);
    waiting.queue.push_back(std::move(work));
    if (waiting.turn_asked) {
      return;
    }
    waiting.turn_asked = true;
  }
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(source, &run_waiting_work, nullptr, nullptr);
  g_source_attach(source, g_main_context_default());
  g_source_unref(source);
}

} // namespace kivaro::gtk
