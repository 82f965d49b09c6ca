#include "kivaro/stack_thread.h"

#include "current_stack_size.h"

#include <gtest/gtest.h>

#include <limits>
#include <thread>

namespace kivaro {
namespace {

TEST(StackThread, RunsTheWorkOnAThreadWithTheStackAskedFor) {
  std::thread::id worker;
  std::optional<std::size_t> stack_size;
  const auto failure = run_on_thread_with_stack(context_stack_size, [&] {
    worker = std::this_thread::get_id();
    stack_size = testing::current_stack_size();
  });
  EXPECT_FALSE(failure.has_value());
  EXPECT_NE(worker, std::this_thread::get_id());
  EXPECT_EQ(context_stack_size, 8'388'608U);
  ASSERT_TRUE(stack_size.has_value());
  EXPECT_GE(*stack_size, context_stack_size);
}

TEST(StackThread, ReportsAStackItCannotHave) {
  // More than any address space holds: refused on every system (a tiny one is only
  // rounded up on some).
  const auto failure = run_on_thread_with_stack(std::numeric_limits<std::size_t>::max() / 2,
                                                [] { FAIL() << "the work must not run"; });
  ASSERT_TRUE(failure.has_value());
  EXPECT_FALSE(failure->empty());
}

} // namespace
} // namespace kivaro
