#include "response_progress.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#ifdef _WIN32
#include <winsock2.h>
#endif

namespace kivaro::relay {
namespace {

// The system's socket error codes, as curl reports them.
#ifdef _WIN32
constexpr long timed_out = WSAETIMEDOUT;
constexpr long refused = WSAECONNREFUSED;
constexpr long reset = WSAECONNRESET;
#else
constexpr long timed_out = ETIMEDOUT;
constexpr long refused = ECONNREFUSED;
constexpr long reset = ECONNRESET;
#endif

bool arrived_after(const std::vector<std::string>& lines) {
  ResponseProgress progress;
  for (const auto& line : lines) {
    progress.header_line(line);
  }
  return progress.final_headers_arrived();
}

TEST(ResponseProgress, CountsOnlyTheFinalAnswersCompleteHeaders) {
  struct Case {
    std::vector<std::string> lines;
    bool arrived;
  };
  const Case cases[] = {
      {{}, false},
      {{"HTTP/2 200\r\n", "content-type: application/json\r\n"}, false},
      {{"HTTP/2 200\r\n", "content-type: application/json\r\n", "\r\n"}, true},
      {{"HTTP/1.1 404 Not Found\r\n", "\r\n"}, true},
      {{"HTTP/1.1 500 Internal Server Error\r\n", "\r\n"}, true},
      {{"HTTP/1.1 100 Continue\r\n", "\r\n"}, false},
      {{"HTTP/1.1 103 Early Hints\r\n", "link: </a.css>\r\n", "\r\n"}, false},
      {{"HTTP/2 302\r\n", "location: /api/next\r\n", "\r\n"}, false},
      {{"HTTP/2 307\r\n", "Location: /api/next\r\n", "\r\n"}, false},
      {{"HTTP/2 302\r\n", "location: /api/next\r\n", "\r\n", "HTTP/2 200\r\n"}, false},
      {{"HTTP/2 302\r\n", "location: /api/next\r\n", "\r\n", "HTTP/2 200\r\n", "\r\n"}, true},
      // A 3xx without a location is not followed: it is the response.
      {{"HTTP/1.1 304 Not Modified\r\n", "\r\n"}, true},
      {{"HTTP/1.1 300 Multiple Choices\r\n", "content-type: text/plain\r\n", "\r\n"}, true},
      {{"HTTP/1.1 200 OK\n", "\n"}, true},
  };
  for (const auto& [lines, arrived] : cases) {
    EXPECT_EQ(arrived_after(lines), arrived) << ::testing::PrintToString(lines);
  }
}

TEST(ResponseProgress, IgnoresTrailersAfterTheAnswer) {
  ResponseProgress progress;
  for (const char* line :
       {"HTTP/2 200\r\n", "\r\n", "HTTP/2 302\r\n", "location: /x\r\n", "\r\n"}) {
    progress.header_line(line);
  }
  EXPECT_TRUE(progress.final_headers_arrived());
}

TEST(FailureError, TimesOutOnlyBeforeTheFinalHeaders) {
  struct Case {
    CURLcode result;
    long os_error;
    bool final_headers_arrived;
    Error error;
  };
  const Case cases[] = {
      {CURLE_OPERATION_TIMEDOUT, 0, false, Error::timeout},
      {CURLE_OPERATION_TIMEDOUT, 0, true, Error::network},
      {CURLE_COULDNT_CONNECT, timed_out, false, Error::timeout},
      {CURLE_RECV_ERROR, timed_out, true, Error::network},
      {CURLE_COULDNT_CONNECT, refused, false, Error::network},
      {CURLE_COULDNT_RESOLVE_HOST, 0, false, Error::network},
      {CURLE_PEER_FAILED_VERIFICATION, 0, false, Error::network},
      {CURLE_SSL_CONNECT_ERROR, 0, false, Error::network},
      {CURLE_UNSUPPORTED_PROTOCOL, 0, false, Error::network},
      {CURLE_TOO_MANY_REDIRECTS, 0, false, Error::network},
      {CURLE_RECV_ERROR, reset, false, Error::network},
      {CURLE_PARTIAL_FILE, 0, true, Error::network},
      {CURLE_HTTP2_STREAM, 0, true, Error::network},
  };
  for (const auto& [result, os_error, arrived, error] : cases) {
    EXPECT_EQ(failure_error(result, os_error, arrived), error)
        << curl_easy_strerror(result) << ", errno " << os_error << ", headers " << arrived;
  }
}

} // namespace
} // namespace kivaro::relay
