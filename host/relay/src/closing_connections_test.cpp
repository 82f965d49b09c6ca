#include "closing_connections.h"

#include <gtest/gtest.h>

namespace kivaro::relay {
namespace {

using namespace std::chrono_literals;

TEST(ClosingConnections, OnlyStreamsAboveTheLastPromisedOnThatConnectionWentUnprocessed) {
  const auto now = ClosingConnections::Clock::now();
  ClosingConnections closing(45s);
  closing.closing(40000, 7, now);
  struct Case {
    long port;
    std::uint32_t stream;
    std::chrono::seconds later;
    bool unprocessed;
  };
  const Case cases[] = {
      {40000, 9, 0s, true},  {40000, 7, 0s, false}, {40000, 1, 0s, false},
      {40001, 9, 0s, false}, {40000, 9, 44s, true}, {40000, 9, 46s, false},
  };
  for (const auto& [port, stream, later, unprocessed] : cases) {
    EXPECT_EQ(closing.unprocessed(port, stream, now + later), unprocessed)
        << port << " " << stream << " " << later.count();
  }
}

// A later connection on the same port makes a promise of its own; the earlier one's
// lower last stream must not make its processed streams look unprocessed.
TEST(ClosingConnections, TheNewestPromiseOnAPortStands) {
  const auto now = ClosingConnections::Clock::now();
  ClosingConnections closing(45s);
  closing.closing(40000, 3, now);
  closing.closing(40000, 101, now + 1s);
  EXPECT_FALSE(closing.unprocessed(40000, 5, now + 1s));
}

} // namespace
} // namespace kivaro::relay
