/*
 * Feeds sample library texts to the parser and compares a short description of each notice, so
 * that one table covers every kind, including texts that carry none.
 */
#include "library_notices.h"

#include <gtest/gtest.h>

#include <string>

namespace kivaro::relay {
namespace {

// Names the alternative held together with its number, so a wrong kind and a wrong stream both
// show as a text difference.
std::string described(const LibraryNotice& notice) {
  if (const auto* opened = std::get_if<StreamOpened>(&notice)) {
    return "stream " + std::to_string(opened->stream);
  }
  if (std::holds_alternative<RefusedStreamResent>(notice)) {
    return "refused, resent";
  }
  if (const auto* closing = std::get_if<ConnectionClosing>(&notice)) {
    return "closing after " + std::to_string(closing->last_stream);
  }
  return "nothing";
}

TEST(LibraryNotices, ReadTheStreamTheRefusalAndTheGoaway) {
  struct Case {
    const char* text;
    const char* notice;
  };
  // 2147483647 is the highest HTTP/2 stream id. Both spellings before GOAWAY must match, and a
  // GOAWAY without a last stream gives nothing.
  const Case cases[] = {
      {"Using Stream ID: 1 (easy handle 0x55d0c1e0)\n", "stream 1"},
      {"Using Stream ID: 2147483647 (easy handle 0x1)\n", "stream 2147483647"},
      {"Using Stream ID: x (easy handle 0x1)\n", "nothing"},
      {"REFUSED_STREAM, retrying a fresh connect\n", "refused, resent"},
      {"Connection died, retrying a fresh connect (retry count: 1)\n", "nothing"},
      {"recveived GOAWAY, error=2, last_stream=2299\n", "closing after 2299"},
      {"received GOAWAY, error=0, last_stream=0\n", "closing after 0"},
      {"received GOAWAY, error=0\n", "nothing"},
      {"Re-using existing connection #0 with host 127.0.0.1\n", "nothing"},
      {"", "nothing"},
  };
  for (const auto& [text, notice] : cases) {
    EXPECT_EQ(described(library_notice(text)), notice) << text;
  }
}

} // namespace
} // namespace kivaro::relay
