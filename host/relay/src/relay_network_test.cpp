// The relay against real servers on loopback: HTTP/2 and HTTP/1.1, redirects, a foreign
// authority, silence, stalls and resets, header injection, proxies and the idle pool.
#include "loopback_servers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <future>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace kivaro::relay {
namespace {

using namespace std::chrono_literals;
using testing::call_and_wait;
using testing::get;
using testing::loopback_settings;
using testing::response_json;

class RelayNetwork : public testing::LoopbackSuite {
protected:
  // Every failure leaves the shared client usable for the next call.
  static void expect_still_usable(Relay& relay) {
    const Outcome outcome = call_and_wait(relay, get("/api/echo"));
    ASSERT_TRUE(std::holds_alternative<Response>(outcome));
    EXPECT_EQ(std::get<Response>(outcome).status, 200);
  }
};

struct Protocol {
  const char* name;
  int testing::Ports::*port;
  const char* version;
};
constexpr Protocol protocols[] = {{"HTTP/2", &testing::Ports::h2, "2.0"},
                                  {"HTTP/1.1", &testing::Ports::h1, "1.1"}};

Error error_of(const Outcome& outcome) {
  if (const auto* error = std::get_if<Error>(&outcome)) {
    return *error;
  }
  ADD_FAILURE() << "resolved with status " << std::get<Response>(outcome).status;
  return Error::bad_path;
}

// Header names as they arrived, and the same keyed in lower case (names are
// case-insensitive, and the library writes its own in its own case on HTTP/1.1).
std::vector<std::string> raw_names(const nlohmann::json& echo) {
  std::vector<std::string> names;
  for (const auto& pair : echo["headers"]) {
    names.push_back(pair[0]);
  }
  return names;
}

std::multimap<std::string, std::string> headers_of(const nlohmann::json& echo) {
  std::multimap<std::string, std::string> headers;
  for (const auto& pair : echo["headers"]) {
    std::string name = pair[0];
    std::ranges::transform(name, name.begin(), [](unsigned char character) {
      return static_cast<char>(std::tolower(character));
    });
    headers.emplace(std::move(name), pair[1]);
  }
  return headers;
}

std::vector<std::string> values(const std::multimap<std::string, std::string>& headers,
                                const std::string& name) {
  std::vector<std::string> found;
  for (auto [at, end] = headers.equal_range(name); at != end; ++at) {
    found.push_back(at->second);
  }
  return found;
}

TEST_F(RelayNetwork, SpeaksHttp2WhenOfferedElseHttp11) {
  for (const auto& protocol : protocols) {
    Relay relay(loopback_settings(ports().*protocol.port));
    const auto echo = response_json(call_and_wait(relay, get("/api/echo")));
    EXPECT_EQ(echo["version"], protocol.version) << protocol.name;
  }
}

TEST_F(RelayNetwork, ForwardsOnlyAllowedHeadersBesideItsOwnUserAgent) {
  for (const auto& protocol : protocols) {
    SCOPED_TRACE(protocol.name);
    Relay relay(loopback_settings(ports().*protocol.port));
    Request request = get("/api/echo");
    request.headers = {{"Authorization", "Bearer token"},
                       {"Cookie", "session=1"},
                       {"Origin", "https://elsewhere.example"},
                       {"User-Agent", "Other/1.0"},
                       {"X-TENANT-CODE", "FIBRE"},
                       {"x-tenant-code", "SECOND"},
                       {"Host", "elsewhere.example"},
                       {"Accept-Encoding", "gzip"}};
    const auto echo = response_json(call_and_wait(relay, request));
    const auto headers = headers_of(echo);

    EXPECT_EQ(values(headers, "authorization"), std::vector<std::string>{"Bearer token"});
    EXPECT_EQ(values(headers, "user-agent"), std::vector<std::string>{"Kivaro-App/0.1.4"});
    EXPECT_EQ(values(headers, "accept"), std::vector<std::string>{"*/*"});
    const auto tenants = values(headers, "x-tenant-code");
    EXPECT_EQ(std::multiset<std::string>(tenants.begin(), tenants.end()),
              (std::multiset<std::string>{"FIBRE", "SECOND"}));
    std::set<std::string> names;
    for (const auto& [name, value] : headers) {
      names.insert(name);
    }
    std::set<std::string> expected = {"accept", "authorization", "user-agent", "x-tenant-code"};
    if (protocol.version == std::string("1.1")) {
      expected.insert("host");
    }
    EXPECT_EQ(names, expected);
    // The forwarded names travel in lower case whatever case the page wrote.
    const auto raw = raw_names(echo);
    EXPECT_EQ(std::ranges::count(raw, "x-tenant-code"), 2);
    EXPECT_EQ(std::ranges::count(raw, "authorization"), 1);
    EXPECT_EQ(values(headers, "host").size(), protocol.version == std::string("1.1") ? 1U : 0U);
  }
}

TEST_F(RelayNetwork, SendsThePagesAcceptAndEmptyValues) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> headers;
    std::string header;
    std::vector<std::string> sent;
  };
  const Case cases[] = {
      {{{"Accept", "application/json"}}, "accept", {"application/json"}},
      {{{"Accept", ""}}, "accept", {""}},
      {{{"Authorization", ""}}, "authorization", {""}},
  };
  for (const auto& protocol : protocols) {
    Relay relay(loopback_settings(ports().*protocol.port));
    for (const auto& [headers, header, sent] : cases) {
      Request request = get("/api/echo");
      request.headers = headers;
      const auto echoed = headers_of(response_json(call_and_wait(relay, request)));
      EXPECT_EQ(values(echoed, header), sent) << protocol.name << " " << header;
    }
  }
}

TEST_F(RelayNetwork, SendsTheBodyAsGiven) {
  struct Case {
    std::string method;
    std::optional<std::string> body;
    std::vector<std::pair<std::string, std::string>> headers;
    std::vector<std::string> content_length;
    std::vector<std::string> content_type;
  };
  const std::string text = "{\"name\":\"caf\xC3\xA9 \xE2\x9C\x93\"}";
  const Case cases[] = {
      {"GET", std::nullopt, {}, {}, {}},
      {"POST", std::nullopt, {}, {}, {}},
      {"DELETE", std::nullopt, {}, {}, {}},
      {"POST", "", {}, {"0"}, {}},
      {"POST",
       text,
       {{"Content-Type", "application/json"}},
       {std::to_string(text.size())},
       {"application/json"}},
      {"PUT", text, {}, {std::to_string(text.size())}, {}},
      {"PATCH", "{}", {{"content-type", "application/json"}}, {"2"}, {"application/json"}},
  };
  for (const auto& protocol : protocols) {
    Relay relay(loopback_settings(ports().*protocol.port));
    for (const auto& [method, body, headers, content_length, content_type] : cases) {
      SCOPED_TRACE(std::string(protocol.name) + " " + method + " " + body.value_or("(none)"));
      const auto echo = response_json(call_and_wait(relay, {method, "/api/echo", headers, body}));
      EXPECT_EQ(echo["method"], method);
      EXPECT_EQ(echo["body"], body.value_or(""));
      const auto echoed = headers_of(echo);
      EXPECT_EQ(values(echoed, "content-length"), content_length);
      EXPECT_EQ(values(echoed, "content-type"), content_type);
      EXPECT_TRUE(values(echoed, "expect").empty());
    }
  }
}

TEST_F(RelayNetwork, ResolvesWithAnyStatusAndItsBody) {
  Relay relay(loopback_settings(ports().h2));
  for (const int status : {200, 201, 401, 404, 500, 503}) {
    const Outcome outcome = call_and_wait(relay, get("/api/status/" + std::to_string(status)));
    ASSERT_TRUE(std::holds_alternative<Response>(outcome)) << status;
    EXPECT_EQ(std::get<Response>(outcome).status, status);
    EXPECT_EQ(std::get<Response>(outcome).body, R"({"success":false,"message":"Not here."})");
  }
}

TEST_F(RelayNetwork, ReplacesInvalidUtf8InTheBody) {
  Relay relay(loopback_settings(ports().h2));
  const Outcome outcome = call_and_wait(relay, get("/api/bytes/41ff42c3a9e282"));
  ASSERT_TRUE(std::holds_alternative<Response>(outcome));
  EXPECT_EQ(std::get<Response>(outcome).body, "A\xEF\xBF\xBD"
                                              "B\xC3\xA9\xEF\xBF\xBD");
}

TEST_F(RelayNetwork, MultiplexesConcurrentCallsOnOneConnection) {
  Relay relay(loopback_settings(ports().h2));
  const std::string path = "/api/gather/" + tag() + "/6";
  std::vector<std::future<Outcome>> outcomes;
  for (int index = 0; index < 6; ++index) {
    outcomes.push_back(
        std::async(std::launch::async, [&] { return call_and_wait(relay, get(path)); }));
  }
  std::set<int> connections;
  for (auto& outcome : outcomes) {
    const auto answer = response_json(outcome.get());
    // Each answer waited until all six were in flight at once.
    EXPECT_EQ(answer["gathered"], 6);
    connections.insert(answer["connection"].get<int>());
  }
  EXPECT_EQ(connections.size(), 1U);
}

TEST_F(RelayNetwork, FollowsTenRedirectsButNotEleven) {
  Relay relay(loopback_settings(ports().h2));
  const Outcome ten = call_and_wait(relay, get("/api/redirect/10/" + tag()));
  EXPECT_EQ(response_json(ten)["arrived"], true);
  EXPECT_EQ(error_of(call_and_wait(relay, get("/api/redirect/11/" + tag()))), Error::network);
  expect_still_usable(relay);
}

TEST_F(RelayNetwork, RefusesARedirectToPlainHttp) {
  Relay relay(loopback_settings(ports().h2));
  const std::string name = tag();
  EXPECT_EQ(error_of(call_and_wait(relay, get("/api/redirect-to-plain/" + name))), Error::network);
  EXPECT_EQ(seen("/api/echo/" + name), 0);
  expect_still_usable(relay);
}

TEST_F(RelayNetwork, FollowsRedirectsOnlyWithinTheOrigin) {
  struct Case {
    const char* name;
    int testing::Ports::*from;
    std::string route; // followed by the tag
    bool followed;
  };
  const Case cases[] = {
      {"to its own origin, written whole", &testing::Ports::h2, "/api/redirect-to-self/", true},
      {"to its own origin over HTTP/1.1", &testing::Ports::h1, "/api/redirect-to-self/", true},
      {"to another port, HTTP/2 to HTTP/1.1", &testing::Ports::h2, "/api/redirect-to-port/h1/",
       false},
      {"to another port, HTTP/1.1 to HTTP/2", &testing::Ports::h1, "/api/redirect-to-port/h2/",
       false},
      {"to a server of another authority", &testing::Ports::h2, "/api/redirect-to-port/foreign/",
       false},
  };
  for (const auto& [name, from, route, followed] : cases) {
    SCOPED_TRACE(name);
    Relay relay(loopback_settings(ports().*from));
    Request request = get(route + tag());
    request.headers = {{"Authorization", "Bearer secret"}};
    const std::string target = "/api/echo/" + request.path.substr(request.path.rfind('/') + 1);
    const Outcome outcome = call_and_wait(relay, request);
    if (followed) {
      EXPECT_EQ(response_json(outcome)["path"], target);
      EXPECT_EQ(seen(target), 1);
    } else {
      EXPECT_EQ(error_of(outcome), Error::network);
      // Nothing reached the other origin: not the request, not its authorization.
      EXPECT_EQ(seen(target), 0);
    }
    expect_still_usable(relay);
  }
}

TEST_F(RelayNetwork, ReadsAnswersUpToEightMebibytes) {
  constexpr std::size_t limit = std::size_t{8} * 1024 * 1024;
  struct Case {
    std::size_t size;
    bool resolved;
  };
  const Case cases[] = {{limit - 1, true}, {limit, true}, {limit + 1, false}, {9 * 1024 * 1024, false}};
  for (const auto& protocol : protocols) {
    Relay relay(loopback_settings(ports().*protocol.port));
    for (const auto& [size, resolved] : cases) {
      SCOPED_TRACE(std::string(protocol.name) + " " + std::to_string(size));
      const Outcome outcome = call_and_wait(relay, get("/api/large/" + std::to_string(size)));
      if (resolved) {
        ASSERT_TRUE(std::holds_alternative<Response>(outcome));
        EXPECT_EQ(std::get<Response>(outcome).body.size(), size);
      } else {
        EXPECT_EQ(error_of(outcome), Error::network);
      }
      expect_still_usable(relay);
    }
  }
}

TEST_F(RelayNetwork, FailsWithNetworkForAForeignAuthority) {
  Relay relay(loopback_settings(ports().foreign));
  EXPECT_EQ(error_of(call_and_wait(relay, get("/api/echo"))), Error::network);

  // The same server passes once its own authority is trusted: the failure is the trust.
  Settings trusting = loopback_settings(ports().foreign);
  trusting.trusted_roots_pem = testing::test_authority_file("foreign-ca.pem");
  Relay trusting_relay(trusting);
  EXPECT_EQ(response_json(call_and_wait(trusting_relay, get("/api/echo")))["version"], "2.0");
}

TEST_F(RelayNetwork, FailsWithNetworkWhenNothingListens) {
  Settings settings = loopback_settings(ports().h2);
  settings.base_address = "https://127.0.0.1:1";
  Relay relay(settings);
  EXPECT_EQ(error_of(call_and_wait(relay, get("/api/echo"))), Error::network);
}

TEST_F(RelayNetwork, SendsNothingToAnAddressThatIsNotHttps) {
  Settings settings = loopback_settings(ports().plain);
  settings.base_address = "http://127.0.0.1:" + std::to_string(ports().plain);
  Relay relay(settings);
  const std::string path = "/api/echo/" + tag();
  EXPECT_EQ(error_of(call_and_wait(relay, get(path))), Error::network);
  EXPECT_EQ(seen(path), 0);
}

TEST_F(RelayNetwork, TimesOutBeforeTheAnswerAndFailsWithNetworkAfter) {
  struct Case {
    std::string path;
    Error error;
  };
  const Case cases[] = {
      {"/api/never", Error::timeout},
      {"/api/redirect-to-never", Error::timeout},
      {"/api/stall-body", Error::network},
      {"/api/reset-body", Error::network},
      {"/api/reset-before-answer", Error::network},
  };
  for (const auto& protocol : protocols) {
    Relay relay(loopback_settings(ports().*protocol.port, 1s));
    for (const auto& [path, error] : cases) {
      EXPECT_EQ(error_of(call_and_wait(relay, get(path))), error) << protocol.name << " " << path;
      expect_still_usable(relay);
    }
  }
}

TEST_F(RelayNetwork, TimesOutWhenTheHandshakeNeverCompletes) {
  Settings settings = loopback_settings(ports().silent);
  settings.connect_timeout = 500ms;
  Relay relay(settings);
  EXPECT_EQ(error_of(call_and_wait(relay, get("/api/echo"))), Error::timeout);
}

TEST_F(RelayNetwork, SendsNothingWhenAHeaderValueHoldsALineBreak) {
  for (const auto& protocol : protocols) {
    Relay relay(loopback_settings(ports().*protocol.port));
    for (const char* value : {"Bearer a\r\nX-Injected: 1", "Bearer a\nX-Injected: 1"}) {
      const std::string path = "/api/echo/" + tag();
      Request request = get(path);
      request.headers = {{"Authorization", value}};
      EXPECT_EQ(error_of(call_and_wait(relay, request)), Error::network) << protocol.name;
      EXPECT_EQ(seen(path), 0) << protocol.name;
      expect_still_usable(relay);
    }
  }
}

// The host sees the calls through its observer: only those that are sent, with the
// headers as they go out.
TEST_F(RelayNetwork, ShowsItsObserverEachCallItSendsWithTheHeadersSent) {
  std::vector<std::vector<std::pair<std::string, std::string>>> observed;
  Relay relay(loopback_settings(ports().h2), [&observed](const std::vector<OutgoingHeader>& sent) {
    auto& headers = observed.emplace_back();
    for (const auto& header : sent) {
      headers.emplace_back(header.name, header.value);
    }
  });
  const std::vector<std::pair<std::string, std::string>> proposed{
      {"X-Tenant-Code", "ACME"}, {"Cookie", "a=b"}, {"ACCEPT", "application/json"}};
  Request bad_path = get("/api/../admin");
  bad_path.headers = proposed;
  Request bad_method{"HEAD", "/api/echo", proposed, std::nullopt};
  Request line_break = get("/api/echo");
  line_break.headers = {{"X-Tenant-Code", "ACME\r\nX-Injected: 1"}};
  for (const Request& refused : {bad_path, bad_method, line_break}) {
    static_cast<void>(call_and_wait(relay, refused));
  }
  EXPECT_TRUE(observed.empty());

  Request sent = get("/api/echo");
  sent.headers = proposed;
  static_cast<void>(call_and_wait(relay, sent));
  const std::vector<std::vector<std::pair<std::string, std::string>>> expected{
      {{"x-tenant-code", "ACME"}, {"accept", "application/json"}}};
  EXPECT_EQ(observed, expected);
}

TEST_F(RelayNetwork, HonoursTheProxyVariables) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> variables;
    bool tunnelled;
  };
  const std::string proxy = "http://127.0.0.1:" + std::to_string(ports().proxy);
  const Case cases[] = {
      {{{"HTTPS_PROXY", proxy}}, true},
      {{{"https_proxy", proxy}}, true},
      {{{"ALL_PROXY", proxy}}, true},
      {{{"all_proxy", proxy}}, true},
      {{{"HTTPS_PROXY", proxy}, {"NO_PROXY", "127.0.0.1"}}, false},
      {{{"https_proxy", proxy}, {"no_proxy", "127.0.0.1"}}, false},
      {{}, false},
  };
  const auto tunnels = [] {
    Relay observer(loopback_settings(ports().h2));
    return response_json(call_and_wait(observer, get("/api/tunnels")))["tunnels"].size();
  };
  for (const auto& [variables, tunnelled] : cases) {
    const std::size_t before = tunnels();
    for (const auto& [name, value] : variables) {
      testing::set_variable(name, value);
    }
    {
      Relay relay(loopback_settings(ports().h2));
      EXPECT_EQ(response_json(call_and_wait(relay, get("/api/echo")))["version"], "2.0");
    }
    {
      // On a tunnel of its own: the proxy's answer to the tunnel request is not the
      // service's answer, so waiting for the service still ends as a time-out.
      Relay relay(loopback_settings(ports().h2, 1s));
      EXPECT_EQ(error_of(call_and_wait(relay, get("/api/never"))), Error::timeout);
    }
    testing::clear_proxy_variables();
    EXPECT_EQ(tunnels() - before, tunnelled ? 2U : 0U) << ::testing::PrintToString(variables);
  }
}

TEST_F(RelayNetwork, ClosesAConnectionLeftIdle) {
  Settings settings = loopback_settings(ports().h2);
  settings.idle_timeout = 300ms;
  Relay relay(settings);
  const auto connection = [&] {
    return response_json(call_and_wait(relay, get("/api/echo")))["connection"].get<int>();
  };
  const int first = connection();
  EXPECT_EQ(connection(), first);
  std::this_thread::sleep_for(900ms);
  EXPECT_NE(connection(), first);
}

// A server may write on an idle connection at any time (a PING, new settings, TLS
// session tickets); the connection stays good for the next call.
TEST_F(RelayNetwork, ReusesAConnectionTheServerSpokeOnWhileIdle) {
  Relay relay(loopback_settings(ports().h2));
  const int first =
      response_json(call_and_wait(relay, get("/api/ping-later")))["connection"].get<int>();
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(response_json(call_and_wait(relay, get("/api/echo")))["connection"], first);
}

TEST(RelayClient, IsNotMadeForRefusedCalls) {
  Settings settings;
  settings.base_address = "https://127.0.0.1:1";
  settings.trusted_roots_pem = "not a certificate";
  Relay relay(settings);
  EXPECT_EQ(error_of(call_and_wait(relay, get("/api"))), Error::bad_path);
  EXPECT_EQ(error_of(call_and_wait(relay, {"HEAD", "/api/echo", {}, std::nullopt})),
            Error::bad_method);
}

TEST(RelayClientDeathTest, StopsTheProcessWhenTheClientCannotBeMade) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Settings settings;
  settings.base_address = "https://127.0.0.1:1";
  settings.trusted_roots_pem = "not a certificate";
  EXPECT_DEATH(
      {
        Relay relay(settings);
        relay.call(get("/api/echo"), [](const Outcome&) {});
      },
      "http client");
}

} // namespace
} // namespace kivaro::relay
