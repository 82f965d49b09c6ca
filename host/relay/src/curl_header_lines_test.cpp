/*
 * Compares the lines built for libcurl with a table. A filled value gives "name: value", an empty
 * one "name;", which libcurl sends as a header without a value. "Content-Type:" switches off the
 * library's own header unless the caller gave one; "Expect:" ends every list.
 */
#include "curl_header_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kivaro::relay {
namespace {

TEST(CurlHeaderLines, SendEmptyValuesAndSuppressTheLibrarysOwnHeaders) {
  struct Case {
    std::vector<OutgoingHeader> headers;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {{}, {"Content-Type:", "Expect:"}},
      {{{"content-type", "application/json"}, {"accept", "application/json"}},
       {"content-type: application/json", "accept: application/json", "Expect:"}},
      {{{"accept", ""}}, {"accept;", "Content-Type:", "Expect:"}},
      {{{"content-type", ""}}, {"content-type;", "Expect:"}},
      {{{"authorization", "Bearer a"}, {"authorization", "Bearer b"}},
       {"authorization: Bearer a", "authorization: Bearer b", "Content-Type:", "Expect:"}},
  };
  for (const auto& [headers, lines] : cases) {
    EXPECT_EQ(curl_header_lines(headers), lines);
  }
}

} // namespace
} // namespace kivaro::relay
