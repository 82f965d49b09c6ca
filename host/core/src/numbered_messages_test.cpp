#include "kivaro/numbered_messages.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace kivaro {
namespace {

TEST(NumberedMessages, ReadsTheIdAndTheTextFields) {
  const auto call = numbered_message_from_json(
      R"({"kind":"call","command":"api","arguments":"{\"method\":\"GET\"}","id":7})");
  ASSERT_TRUE(call.has_value());
  EXPECT_EQ(call->id, 7U);
  EXPECT_EQ(call->message.kind, "call");
  EXPECT_EQ(call->message.command, "api");
  EXPECT_EQ(call->message.arguments, R"({"method":"GET"})");
  EXPECT_EQ(call->message.address, std::nullopt);

  const auto odd = numbered_message_from_json(
      R"({"id":9007199254740991,"kind":"open","address":5,"command":null})");
  ASSERT_TRUE(odd.has_value());
  EXPECT_EQ(odd->message.kind, "open");
  EXPECT_EQ(odd->message.address, std::nullopt);
  EXPECT_EQ(odd->message.command, std::nullopt);
}

TEST(NumberedMessages, AMessageWithoutAUsableIdIsNoMessage) {
  for (const std::string_view json :
       {R"({"kind":"call","command":"api","arguments":"{}"})", R"({"id":0,"kind":"call"})",
        R"({"id":-1,"kind":"call"})", R"({"id":1.5,"kind":"call"})", R"({"id":"1","kind":"call"})",
        R"({"id":9007199254740992,"kind":"call"})", R"([1])", R"("text")", "null", "", "{",
        R"({"id":1,"kind":"call"} trailing)"}) {
    EXPECT_FALSE(numbered_message_from_json(json).has_value()) << json;
  }
}

TEST(NumberedMessages, AnswersCarryTheIdAndParseBack) {
  const auto result =
      nlohmann::json::parse(numbered_result_json(3, R"({"status":404,"body":"no"})"));
  EXPECT_EQ(result, nlohmann::json::parse(R"({"id":3,"result":{"status":404,"body":"no"}})"));
  EXPECT_EQ(nlohmann::json::parse(numbered_result_json(4, "null")),
            nlohmann::json::parse(R"({"id":4,"result":null})"));

  const auto error = nlohmann::json::parse(numbered_error_json(5, "bad \"path\"\n\xff"));
  EXPECT_EQ(error["id"], 5);
  EXPECT_EQ(error["error"], "bad \"path\"\n\xEF\xBF\xBD");
}

} // namespace
} // namespace kivaro
