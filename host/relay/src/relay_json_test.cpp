#include "kivaro/relay_json.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

namespace kivaro::relay {
namespace {

TEST(RequestFromJson, ReadsTheFourArguments) {
  struct Case {
    std::string arguments;
    std::optional<std::string> body;
  };
  const Case cases[] = {
      {R"({"method":"POST","path":"/api/portal/pay","headers":{"Accept":"application/json"},"body":"{\"phone\":\"254700000001\"}"})",
       R"({"phone":"254700000001"})"},
      {R"({"method":"GET","path":"/api/portal/me","headers":{},"body":null})", std::nullopt},
      {R"({"method":"GET","path":"/api/portal/me","headers":{}})", std::nullopt},
      {R"({"method":"PUT","path":"/api/x","headers":{},"body":""})", ""},
      {R"({"method":"PUT","path":"/api/x","headers":{},"body":"caf\u00e9 \ud83d\udcf6"})",
       "caf\xC3\xA9 \xF0\x9F\x93\xB6"},
      {R"({"method":"GET","path":"/api/x","headers":{},"body":null,"extra":[1]})", std::nullopt},
  };
  for (const auto& [arguments, body] : cases) {
    const auto read = request_from_json(arguments);
    ASSERT_TRUE(std::holds_alternative<Request>(read)) << arguments;
    EXPECT_EQ(std::get<Request>(read).body, body) << arguments;
  }
}

TEST(RequestFromJson, KeepsMethodPathAndHeadersAsSent) {
  const auto read = request_from_json(
      R"({"method":"get","path":"/api/a b","headers":{"X-TENANT-CODE":"FIBRE","Cookie":"c=1"},"body":null})");
  ASSERT_TRUE(std::holds_alternative<Request>(read));
  auto request = std::get<Request>(read);
  EXPECT_EQ(request.method, "get");
  EXPECT_EQ(request.path, "/api/a b");
  std::ranges::sort(request.headers);
  const std::vector<std::pair<std::string, std::string>> headers = {{"Cookie", "c=1"},
                                                                    {"X-TENANT-CODE", "FIBRE"}};
  EXPECT_EQ(request.headers, headers);
}

TEST(RequestFromJson, RefusesMissingOrMistypedArguments) {
  struct Case {
    std::string arguments;
    std::string named; // the argument the message names
  };
  const Case cases[] = {
      {"", "api"},
      {"not json", "api"},
      {"[1,2]", "api"},
      {R"("GET")", "api"},
      {R"({"method":"GET","path":"/api/x","headers":{})", "api"},
      {R"({"path":"/api/x","headers":{}})", "method"},
      {R"({"method":1,"path":"/api/x","headers":{}})", "method"},
      {R"({"method":null,"path":"/api/x","headers":{}})", "method"},
      {R"({"method":"GET","headers":{}})", "path"},
      {R"({"method":"GET","path":["/api/x"],"headers":{}})", "path"},
      {R"({"method":"GET","path":"/api/x"})", "headers"},
      {R"({"method":"GET","path":"/api/x","headers":null})", "headers"},
      {R"({"method":"GET","path":"/api/x","headers":[]})", "headers"},
      {R"({"method":"GET","path":"/api/x","headers":{"Accept":1}})", "headers"},
      {R"({"method":"GET","path":"/api/x","headers":{"Accept":null}})", "headers"},
      {R"({"method":"GET","path":"/api/x","headers":{},"body":1})", "body"},
      {R"({"method":"GET","path":"/api/x","headers":{},"body":{"a":1}})", "body"},
      {R"({"method":"GET","path":"/api/x","headers":{},"body":"\ud800"})", "api"},
  };
  for (const auto& [arguments, named] : cases) {
    const auto read = request_from_json(arguments);
    ASSERT_TRUE(std::holds_alternative<ArgumentError>(read)) << arguments;
    EXPECT_NE(std::get<ArgumentError>(read).message.find("\"" + named + "\""), std::string::npos)
        << std::get<ArgumentError>(read).message;
  }
}

TEST(ResultJson, WritesStatusThenBody) {
  struct Case {
    std::uint16_t status;
    std::string body;
    std::string json;
  };
  const Case cases[] = {
      {200, R"({"success":true,"data":null})",
       R"({"status":200,"body":"{\"success\":true,\"data\":null}"})"},
      {404, R"({"message":"Not here."})", R"({"status":404,"body":"{\"message\":\"Not here.\"}"})"},
      {204, "", R"({"status":204,"body":""})"},
      {200, "caf\xC3\xA9 \xEF\xBF\xBD\n",
       "{\"status\":200,\"body\":\"caf\xC3\xA9 \xEF\xBF\xBD\\n\"}"},
      {65535, "<p>\"</p>", R"({"status":65535,"body":"<p>\"</p>"})"},
  };
  for (const auto& [status, body, json] : cases) {
    EXPECT_EQ(result_json(Response{status, body}), json);
  }
}

TEST(ErrorTexts, AreTheFourFixedTexts) {
  struct Case {
    Error error;
    std::string text;
    std::string json;
  };
  const Case cases[] = {
      {Error::bad_path, "bad path", R"("bad path")"},
      {Error::bad_method, "bad method", R"("bad method")"},
      {Error::timeout, "timeout", R"("timeout")"},
      {Error::network, "network", R"("network")"},
  };
  for (const auto& [error, text, json] : cases) {
    EXPECT_EQ(error_text(error), text);
    EXPECT_EQ(error_json(error), json);
  }
}

} // namespace
} // namespace kivaro::relay
