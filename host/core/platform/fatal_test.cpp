/*
 * Checks, in a child process, that fatal_stop ends the program after its message and a newline.
 */
#include "kivaro/fatal.h"

#include <gtest/gtest.h>

namespace kivaro {
namespace {

TEST(FatalStop, WritesItsMessageAndEndsTheProcessAtOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(fatal_stop("http client"), "^http client\n");
}

} // namespace
} // namespace kivaro
