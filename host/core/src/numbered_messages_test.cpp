/*
 * Covers both directions of the numbered messages: what is read from the page's JSON, and what the
 * answers contain once parsed again. Comparing parsed values keeps the tests independent of
 * spacing and member order, and shows that the joined text is valid JSON.
 */
#include "kivaro/numbered_messages.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace kivaro {
namespace {

TEST(NumberedMessages, ReadsTheIdTheDocumentAndTheTextFields) {
  const auto call = numbered_message_from_json(
      R"({"kind":"call","command":"api","arguments":"{\"method\":\"GET\"}","id":7,"document":"9f3a"})");
  ASSERT_TRUE(call.has_value());
  EXPECT_EQ(call->call.id, 7U);
  EXPECT_EQ(call->call.document, "9f3a");
  EXPECT_EQ(call->message.kind, "call");
  EXPECT_EQ(call->message.command, "api");
  EXPECT_EQ(call->message.arguments, R"({"method":"GET"})");
  EXPECT_EQ(call->message.address, std::nullopt);

  // The id is the largest accepted, 2^53 - 1. An address or command of the wrong type is left out
  // without costing the message, unlike a wrong id or document.
  const auto odd = numbered_message_from_json(
      R"({"id":9007199254740991,"document":"\"<\u00e9>","kind":"open","address":5,"command":null})");
  ASSERT_TRUE(odd.has_value());
  EXPECT_EQ(odd->call.document, "\"<\xC3\xA9>");
  EXPECT_EQ(odd->message.kind, "open");
  EXPECT_EQ(odd->message.address, std::nullopt);
  EXPECT_EQ(odd->message.command, std::nullopt);
}

TEST(NumberedMessages, AMessageWithoutAUsableIdIsNoMessage) {
  // 9007199254740992 is one above the limit. The last text begins with a complete message, but the
  // words after it make the whole parse fail.
  for (const std::string_view json :
       {R"({"kind":"call","command":"api","arguments":"{}","document":"d"})",
        R"({"id":0,"kind":"call","document":"d"})", R"({"id":-1,"kind":"call","document":"d"})",
        R"({"id":1.5,"kind":"call","document":"d"})", R"({"id":"1","kind":"call","document":"d"})",
        R"({"id":9007199254740992,"kind":"call","document":"d"})", R"([1])", R"("text")", "null", "",
        "{", R"({"id":1,"kind":"call","document":"d"} trailing)"}) {
    EXPECT_FALSE(numbered_message_from_json(json).has_value()) << json;
  }
}

// Without its document an answer could settle the same number in another document.
TEST(NumberedMessages, AMessageWithoutAUsableDocumentIsNoMessage) {
  // An empty document is refused like an absent one, and values of other types are not converted
  // to text.
  for (const std::string_view json :
       {R"({"id":1,"kind":"call"})", R"({"id":1,"kind":"call","document":""})",
        R"({"id":1,"kind":"call","document":null})", R"({"id":1,"kind":"call","document":7})",
        R"({"id":1,"kind":"call","document":["d"]})", R"({"id":1,"kind":"call","document":{}})"}) {
    EXPECT_FALSE(numbered_message_from_json(json).has_value()) << json;
  }
}

TEST(NumberedMessages, AnswersCarryTheIdAndTheDocumentAndParseBack) {
  const CallAddress first{.id = 3, .document = "0123abcd"};
  const auto result =
      nlohmann::json::parse(numbered_result_json(first, R"({"status":404,"body":"no"})"));
  EXPECT_EQ(result, nlohmann::json::parse(
                        R"({"id":3,"document":"0123abcd","result":{"status":404,"body":"no"}})"));
  // The result "null" must arrive as JSON null and not as a text of four letters.
  EXPECT_EQ(nlohmann::json::parse(numbered_result_json({.id = 4, .document = "d"}, "null")),
            nlohmann::json::parse(R"({"id":4,"document":"d","result":null})"));

  // Unescaped, this document would close its own string and add a second id. The byte FF is not
  // valid UTF-8 and must come back as U+FFFD, whose bytes are EF BF BD.
  const CallAddress hostile{.id = 5, .document = "\"},\"id\":6,\"x\":\"\xff"};
  const auto error = nlohmann::json::parse(numbered_error_json(hostile, "bad \"path\"\n\xff"));
  EXPECT_EQ(error["id"], 5);
  EXPECT_EQ(error["document"], "\"},\"id\":6,\"x\":\"\xEF\xBF\xBD");
  EXPECT_EQ(error["error"], "bad \"path\"\n\xEF\xBF\xBD");
  // The result is joined on after the document, so it would be lost or misplaced if the document's
  // quotes got through.
  const auto hostile_result = nlohmann::json::parse(numbered_result_json(hostile, "true"));
  EXPECT_EQ(hostile_result["id"], 5);
  EXPECT_EQ(hostile_result["result"], true);
}

} // namespace
} // namespace kivaro
