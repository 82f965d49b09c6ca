// GLib alone: how work reaches the main thread before and after its loop ends.
#include "main_thread.h"

#include <gtest/gtest.h>

#include <thread>

namespace kivaro::gtk {
namespace {

struct Record {
  int runs = 0;
  std::thread::id thread;
};

void hand_over_from_another_thread(Record& record) {
  std::thread other{[&record] {
    on_main_thread([&record] {
      ++record.runs;
      record.thread = std::this_thread::get_id();
    });
  }};
  other.join();
}

void run_waiting_work() {
  while (g_main_context_iteration(nullptr, FALSE) != FALSE) {
  }
}

// One test, in order: the end of the loop is once per process.
TEST(MainThread, WorkRunsOnlyOnTheMainThreadAndNotAfterItsLoopEnded) {
  GMainContext* context = g_main_context_default();

  // While the main thread owns the loop, its own work runs at once.
  ASSERT_NE(g_main_context_acquire(context), FALSE);
  int at_once = 0;
  on_main_thread([&at_once] { ++at_once; });
  EXPECT_EQ(at_once, 1);

  // Work from another thread runs when the main loop next turns, on the main thread.
  Record while_owned;
  hand_over_from_another_thread(while_owned);
  EXPECT_EQ(while_owned.runs, 0);
  run_waiting_work();
  EXPECT_EQ(while_owned.runs, 1);
  EXPECT_EQ(while_owned.thread, std::this_thread::get_id());

  // The loop has ended and released the context: work from another thread must not
  // run there, where it would race the main thread's teardown.
  g_main_context_release(context);
  Record released;
  hand_over_from_another_thread(released);
  EXPECT_EQ(released.runs, 0);

  // Once the end is marked, nothing handed over runs, even if the context turns again.
  end_main_thread_work();
  ASSERT_NE(g_main_context_acquire(context), FALSE);
  Record after_end;
  hand_over_from_another_thread(after_end);
  int own_after_end = 0;
  on_main_thread([&own_after_end] { ++own_after_end; });
  run_waiting_work();
  EXPECT_EQ(after_end.runs, 0);
  EXPECT_EQ(own_after_end, 0);
  EXPECT_EQ(released.runs, 0);
  g_main_context_release(context);
}

} // namespace
} // namespace kivaro::gtk
