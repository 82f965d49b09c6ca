/*
 * Runs a real DevServer on a free loopback port and talks to it over raw sockets, so that
 * misdirected or oversized requests go out exactly as written. The fixture's forwarder records
 * each request that gets past the server's checks and hands its completion to a replaceable
 * outcome, which lets a test choose the service's answer, a failure or silence. Tests then check
 * the raw response and the list of forwarded requests.
 */
#include "dev_server.h"

#include "kivaro/policy.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>

namespace kivaro::dev {
namespace {

// Closes its descriptor on every way out of exchange. Copying is barred because two owners would
// close it twice.
struct Socket {
  int descriptor = socket(AF_INET, SOCK_STREAM, 0);
  Socket() = default;
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  ~Socket() { close(descriptor); }
};

// Sends one raw request and reads until the server closes the connection.
std::string exchange(std::uint16_t port, const std::string& request) {
  const Socket connection;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(connection.descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ADD_FAILURE() << "cannot connect";
    return {};
  }
  // A server that refuses early may close before all was sent; its answer still counts.
  static_cast<void>(send(connection.descriptor, request.data(), request.size(), MSG_NOSIGNAL));
  std::string received;
  char buffer[4096];
  while (true) {
    const ssize_t count = recv(connection.descriptor, buffer, sizeof buffer, 0);
    // Zero means the server closed, a negative count an error such as a reset; either way, what
    // arrived so far is the answer. A connection dropped unanswered therefore gives an empty
    // string.
    if (count <= 0) {
      return received;
    }
    received.append(buffer, static_cast<std::size_t>(count));
  }
}

// Keeps the line break of the last header, so a search for a whole line with its ending finds it
// wherever it stands.
std::string header_block(const std::string& response) {
  return response.substr(0, response.find("\r\n\r\n") + 2);
}

std::string body_of(const std::string& response) {
  return response.substr(response.find("\r\n\r\n") + 4);
}

// Read in binary, so that fonts compare byte for byte.
std::string page_file(const std::string& path) {
  std::ifstream input{std::string{KIVARO_PAGE_FOLDER} + path, std::ios::binary};
  return {std::istreambuf_iterator<char>{input}, std::istreambuf_iterator<char>{}};
}

class DevServerTest : public testing::Test {
protected:
  void SetUp() override {
    // Port 0 lets the system choose, so test runs side by side do not collide.
    auto started = DevServer::start(0, embedded_assets(), content_security_policy(),
                                    [this](relay::Request request, relay::Completion done) {
                                      // The lock is held while outcome runs and the mutex is not
                                      // recursive, so an outcome must not call respond_with or
                                      // forwarded_requests.
                                      const std::scoped_lock lock{mutex};
                                      forwarded.push_back(std::move(request));
                                      outcome(std::move(done));
                                    });
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<DevServer>>(started));
    server = std::move(std::get<std::unique_ptr<DevServer>>(started));
    ASSERT_NE(server->port(), 0);
  }

  std::string get(const std::string& target) {
    // exchange reads until the server closes, so without "Connection: close" it would wait on a
    // connection kept alive.
    return exchange(server->port(), "GET " + target + " HTTP/1.1\r\nHost: " + own_host() +
                                        "\r\nConnection: close\r\n\r\n");
  }

  [[nodiscard]] std::string own_host() const {
    return "127.0.0.1:" + std::to_string(server->port());
  }

  // The forwarder runs on the server's threads.
  void respond_with(std::function<void(relay::Completion)> answer) {
    const std::scoped_lock lock{mutex};
    outcome = std::move(answer);
  }

  // Returns a copy, so a test can inspect it without holding the lock.
  std::vector<relay::Request> forwarded_requests() {
    const std::scoped_lock lock{mutex};
    return forwarded;
  }

  std::mutex mutex;
  std::vector<relay::Request> forwarded;
  // Unless a test replaces it, each forwarded request succeeds at once with an empty JSON object.
  std::function<void(relay::Completion)> outcome = [](relay::Completion done) {
    done(relay::Response{.status = 200, .body = "{}"});
  };
  // Declared last so that it is destroyed first: its threads are stopped before the mutex, list
  // and outcome they use go away.
  std::unique_ptr<DevServer> server;
};

TEST_F(DevServerTest, AnswersEveryPathByTheLookupRules) {
  const std::string policy_line =
      "Content-Security-Policy: " + content_security_policy() + "; frame-ancestors 'none'\r\n";
  // A path with no file gets the index page with status 200, and the query plays no part in the
  // lookup. "/api" without a trailing slash is no service path, so it gets the page too. Only the
  // page itself carries the policy.
  const struct {
    std::string target;
    std::string type;
    std::string file;
    bool carries_policy;
  } cases[] = {
      {"/", "text/html", "/index.html", true},
      {"/no-such-file.js", "text/html", "/index.html", true},
      {"/index.html?from=test", "text/html", "/index.html", true},
      {"/app.css", "text/css", "/app.css", false},
      {"/app.js", "text/javascript", "/app.js", false},
      {"/fonts/Inter.woff2", "font/woff2", "/fonts/Inter.woff2", false},
      {"/api", "text/html", "/index.html", true},
  };
  for (const auto& entry : cases) {
    const std::string response = get(entry.target);
    EXPECT_TRUE(response.starts_with("HTTP/1.1 200 OK\r\n")) << entry.target;
    const std::string headers = header_block(response);
    // The line break right after the type makes the match exact: a charset parameter would fail
    // it.
    EXPECT_NE(headers.find("Content-Type: " + entry.type + "\r\n"), std::string::npos)
        << entry.target;
    // Compares two booleans, so a policy on a stylesheet, script or font fails just as a missing
    // one on the page does.
    EXPECT_EQ(headers.find(policy_line) != std::string::npos, entry.carries_policy) << entry.target;
    EXPECT_EQ(body_of(response), page_file(entry.file)) << entry.target;
  }
  EXPECT_TRUE(forwarded_requests().empty());
}

TEST_F(DevServerTest, ForwardsTheServicePathMethodHeadersAndBody) {
  respond_with([](relay::Completion done) {
    done(relay::Response{.status = 404, .body = R"({"success":false})"});
  });
  const std::string body = R"({"phone":"254700000000"})";
  // The first "/api" is the server's own prefix and is stripped; the second belongs to the service
  // path. The query stays encoded: "a%20b" must not be turned into "a b".
  const std::string response = exchange(
      server->port(), "POST /api/api/portal/pay?x=a%20b HTTP/1.1\r\nHost: " + own_host() +
                          "\r\nAuthorization: Bearer t\r\nContent-Type: application/json\r\n"
                          "Content-Length: " +
                          std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
  EXPECT_TRUE(response.starts_with("HTTP/1.1 404 ")) << response;
  EXPECT_EQ(body_of(response), R"({"success":false})");

  const auto requests = forwarded_requests();
  ASSERT_EQ(requests.size(), 1U);
  const auto& request = requests.front();
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.path, "/api/portal/pay?x=a%20b");
  EXPECT_EQ(request.body, body);
  // Looks for single headers instead of comparing the whole list, which also holds others such as
  // Host and Content-Length.
  const auto has_header = [&request](std::string_view name, std::string_view value) {
    return std::any_of(request.headers.begin(), request.headers.end(), [&](const auto& header) {
      return header.first == name && header.second == value;
    });
  };
  EXPECT_TRUE(has_header("Authorization", "Bearer t"));
  EXPECT_TRUE(has_header("Content-Type", "application/json"));
}

TEST_F(DevServerTest, ARequestWithoutABodyForwardsNone) {
  get("/api/api/portal/me");
  const auto requests = forwarded_requests();
  ASSERT_EQ(requests.size(), 1U);
  EXPECT_EQ(requests.front().path, "/api/portal/me");
  EXPECT_EQ(requests.front().method, "GET");
  // Neither Content-Length nor Transfer-Encoding was sent, so the body is absent rather than
  // empty.
  EXPECT_FALSE(requests.front().body.has_value());
}

TEST_F(DevServerTest, ARelayFailureDropsTheConnectionWithoutAnAnswer) {
  for (const auto error : {relay::Error::bad_path, relay::Error::timeout, relay::Error::network}) {
    respond_with([error](relay::Completion done) { done(error); });
    EXPECT_EQ(get("/api/api/portal/me"), "");
  }
  // The completion is destroyed without being called, which breaks the promise the server waits
  // on. The request must end like the failures above instead of hanging.
  respond_with([](relay::Completion) {});
  EXPECT_EQ(get("/api/api/portal/me"), "");
}

// A page elsewhere that rebinds its own name to 127.0.0.1 arrives with that name as Host.
TEST_F(DevServerTest, ARequestForAnotherHostIsRefusedAndNothingIsForwarded) {
  const std::string body = R"({"phone":"254700000000"})";
  for (const std::string& host_lines :
       {"Host: rebound.evil.example:" + std::to_string(server->port()) + "\r\n",
        "Host: localhost:" + std::to_string(server->port()) + "\r\n",
        "Host: " + own_host() + "\r\nHost: rebound.evil.example\r\n"}) {
    // A file target must be refused like a service one, so the check cannot depend on the path.
    for (const std::string_view target : {"/api/api/portal/pay", "/index.html"}) {
      const std::string response = exchange(
          server->port(), "POST " + std::string{target} + " HTTP/1.1\r\n" + host_lines +
                              "Content-Type: application/json\r\nContent-Length: " +
                              std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
      EXPECT_TRUE(response.starts_with("HTTP/1.1 421 ")) << host_lines << target << response;
      EXPECT_EQ(response.find("<html"), std::string::npos) << host_lines << target;
    }
  }
  EXPECT_TRUE(forwarded_requests().empty());
}

TEST_F(DevServerTest, RefusesChangesAPageOfAnotherOriginAsks) {
  const std::string own_origin = "Origin: http://" + own_host() + "\r\n";
  // A foreign, null or other-port Origin refuses a change, and so does a Sec-Fetch-Site of
  // same-site or cross-site, even beside the server's own Origin in the cross-site row. With
  // neither header the change passes. GET passes with foreign headers because it is not treated as
  // a change.
  const struct {
    std::string method;
    std::string target;
    std::string lines;
    bool refused;
  } cases[] = {
      {"POST", "/api/api/portal/pay", "Origin: https://evil.example\r\n", true},
      {"POST", "/api/api/portal/pay", "Origin: null\r\n", true},
      {"PUT", "/api/api/portal/wifi", "Origin: http://127.0.0.1:1\r\n", true},
      {"DELETE", "/api/api/portal/device", "Sec-Fetch-Site: cross-site\r\n", true},
      {"POST", "/api/api/portal/pay", "Sec-Fetch-Site: same-site\r\n", true},
      {"POST", "/api/api/portal/pay", own_origin + "Sec-Fetch-Site: cross-site\r\n", true},
      {"POST", "/index.html", "Origin: https://evil.example\r\n", true},
      {"POST", "/api/api/portal/pay", own_origin + "Sec-Fetch-Site: same-origin\r\n", false},
      {"POST", "/api/api/portal/pay", "", false},
      {"GET", "/api/api/portal/me", "Origin: https://evil.example\r\nSec-Fetch-Site: cross-site\r\n",
       false},
  };
  // The forwarded list grows over the loop, so it is checked against a running total, which ends
  // at 3. A refused row must leave it unchanged.
  std::size_t expected_forwarded = 0;
  for (const auto& [method, target, lines, refused] : cases) {
    const std::string body = method == "GET" ? "" : "{}";
    const std::string response = exchange(
        server->port(), method + " " + target + " HTTP/1.1\r\nHost: " + own_host() + "\r\n" + lines +
                            "Content-Length: " + std::to_string(body.size()) +
                            "\r\nConnection: close\r\n\r\n" + body);
    const bool forwarded_path = target.starts_with("/api/");
    if (refused) {
      EXPECT_TRUE(response.starts_with("HTTP/1.1 403 ")) << method << " " << lines << response;
    } else {
      EXPECT_TRUE(response.starts_with("HTTP/1.1 200 ")) << method << " " << lines << response;
      expected_forwarded += forwarded_path ? 1 : 0;
    }
    EXPECT_EQ(forwarded_requests().size(), expected_forwarded) << method << " " << lines;
  }
}

TEST_F(DevServerTest, RefusesBodiesAboveOneMebibyte) {
  constexpr std::size_t limit = std::size_t{1024} * 1024;
  // Takes the length line apart from the body, so a test can announce a size without sending that
  // much.
  const auto post = [this](const std::string& length_line, const std::string& body) {
    return exchange(server->port(), "POST /api/api/portal/pay HTTP/1.1\r\nHost: " + own_host() +
                                        "\r\n" + length_line + "Connection: close\r\n\r\n" + body);
  };
  // Chunked coding writes each piece as its length in hexadecimal, a line break, the data and a
  // line break, with a zero length at the end. For limit + 1 bytes that gives sixteen pieces
  // headed 10000 (65,536 bytes) and one headed 1.
  const auto chunked = [](std::size_t size) {
    std::string body;
    for (std::size_t left = size; left > 0;) {
      const std::size_t piece = std::min<std::size_t>(left, 64 * 1024);
      char length[32];
      std::snprintf(length, sizeof length, "%zx\r\n", piece);
      body.append(length).append(piece, 'x').append("\r\n");
      left -= piece;
    }
    return body + "0\r\n\r\n";
  };
  // Announced too large: refused on the headers, before any body is read.
  EXPECT_TRUE(post("Content-Length: " + std::to_string(limit + 1) + "\r\n", "")
                  .starts_with("HTTP/1.1 413 "));
  // This length overflows a 64-bit size, so it must be refused as too large and not passed over as
  // unreadable.
  EXPECT_TRUE(post("Content-Length: 99999999999999999999999\r\n", "").starts_with("HTTP/1.1 413 "));
  // Sent in chunks with no length announced: refused once it grows past the limit.
  EXPECT_TRUE(post("Transfer-Encoding: chunked\r\n", chunked(limit + 1)).starts_with("HTTP/1.1 413 "));
  EXPECT_TRUE(forwarded_requests().empty());

  // Exactly the limit is forwarded whole, announced or in chunks.
  EXPECT_TRUE(post("Content-Length: " + std::to_string(limit) + "\r\n", std::string(limit, 'x'))
                  .starts_with("HTTP/1.1 200 "));
  EXPECT_TRUE(post("Transfer-Encoding: chunked\r\n", chunked(limit)).starts_with("HTTP/1.1 200 "));
  const auto requests = forwarded_requests();
  ASSERT_EQ(requests.size(), 2U);
  for (const auto& request : requests) {
    // A missing body counts as size 0 and fails here.
    EXPECT_EQ(request.body.value_or("").size(), limit);
  }
}

} // namespace
} // namespace kivaro::dev
