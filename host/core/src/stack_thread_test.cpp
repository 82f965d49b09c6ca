/*
 * Checks that work runs on a separate thread with at least the requested stack, and that a stack
 * size the system refuses comes back as a described failure without running the work.
 */
#include "kivaro/stack_thread.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <thread>

namespace kivaro {
namespace {

TEST(StackThread, RunsTheWorkOnAThreadWithTheStackAskedFor) {
  std::thread::id worker;
  std::size_t stack_size = 0;
  const auto failure = run_on_thread_with_stack(context_stack_size, [&] {
    worker = std::this_thread::get_id();
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_getattr_np(pthread_self(), &attributes), 0);
    pthread_attr_getstacksize(&attributes, &stack_size);
    pthread_attr_destroy(&attributes);
  });
  EXPECT_FALSE(failure.has_value());
  EXPECT_NE(worker, std::this_thread::get_id());
  EXPECT_EQ(context_stack_size, 8'388'608U);
  // At least, not exactly: the system may round the size up.
  EXPECT_GE(stack_size, context_stack_size);
}

TEST(StackThread, ReportsAStackItCannotHave) {
  // One byte is below the smallest stack pthreads accept, so no thread starts.
  const auto failure = run_on_thread_with_stack(1, [] { FAIL() << "the work must not run"; });
  ASSERT_TRUE(failure.has_value());
  EXPECT_FALSE(failure->empty());
}

} // namespace
} // namespace kivaro
