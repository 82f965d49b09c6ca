#include "kivaro/fatal.h"

#include <gtest/gtest.h>

namespace kivaro {
namespace {

TEST(FatalStop, WritesItsMessageAndEndsTheProcessAtOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Windows writes the line end of a text stream as "\r\n".
  EXPECT_DEATH(fatal_stop("http client"), "^http client\r?\n");
}

} // namespace
} // namespace kivaro
