/*
 * Runs page messages through dispatch_page_message with a recording host and compares what was
 * answered, which commands ran and which addresses were opened. The dispatch helper builds a new
 * host and Outcome for each case, so nothing carries over between rows. A second test covers the
 * step before that, turning JSON text into a PageMessage.
 */
#include "kivaro/bridge_dispatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kivaro {
namespace {

constexpr std::string_view page_origin = "kivaro://localhost/";
constexpr std::string_view page = "kivaro://localhost/index.html#/home";

// What one dispatch led to. Both optionals stay empty until the reply settles, so a row can also
// show that the other outcome did not happen.
struct Outcome {
  std::optional<std::string> result;
  std::optional<std::string> error;
  std::vector<std::string> commands_run; // "name arguments"
  std::vector<std::string> opened;
};

// The callbacks hold references to the local outcome, so they have to run before it is returned.
// They do here, because the handler and the opener answer at once.
Outcome dispatch(std::string_view sender, const std::optional<PageMessage>& message) {
  Outcome outcome;
  const Commands commands{[&outcome](std::string_view arguments, Reply reply) {
    outcome.commands_run.push_back("api " + std::string{arguments});
    reply.resolve(R"({"status":200,"body":""})");
  }};
  const BridgeHost host{
      .page_origin = page_origin,
      .commands = commands,
      .open_with_system =
          [&outcome](const std::string& address) {
            outcome.opened.push_back(address);
            // One fixed address plays the part of a link the system cannot open; its error text
            // "none" should reach the page unchanged as the rejection.
            return address == "https://no-handler.example/" ? std::optional<std::string>{"none"}
                                                            : std::nullopt;
          },
  };
  dispatch_page_message(
      host, sender, message,
      Reply{[&outcome](std::string result) { outcome.result = std::move(result); },
            [&outcome](std::string error) { outcome.error = std::move(error); }});
  return outcome;
}

PageMessage call(std::optional<std::string> command, std::optional<std::string> arguments) {
  return {.kind = "call", .command = std::move(command), .arguments = std::move(arguments)};
}

PageMessage open(std::optional<std::string> address) {
  return {.kind = "open", .address = std::move(address)};
}

TEST(BridgeDispatch, AnswersEveryMessageByItsKind) {
  const std::string ok = R"({"status":200,"body":""})";
  // Empty braces mean "did not happen": no result, no error, no command run or nothing opened.
  // Refused rows thus also prove that neither the handler nor the opener was reached. When the
  // system fails to open an address, it is still listed in opened, since the opener was asked. The
  // data address row has no message at all yet expects "refused" rather than "unreadable message",
  // which fixes the order of the two checks.
  const struct {
    std::string_view name;
    std::string_view sender;
    std::optional<PageMessage> message;
    std::optional<std::string> result;
    std::optional<std::string> error;
    std::vector<std::string> commands_run;
    std::vector<std::string> opened;
  } cases[] = {
      {"a call runs its command", page, call("api", "{}"), ok, {}, {"api {}"}, {}},
      {"an unknown command is declined", page, call("Api", "{}"), {}, "unknown command", {}, {}},
      {"a call without arguments", page, call("api", {}), {}, "unreadable message", {}, {}},
      {"a call without a command", page, call({}, "{}"), {}, "unreadable message", {}, {}},
      {"an address in scope opens",
       page,
       open("tel:+254700000000"),
       "null",
       {},
       {},
       {"tel:+254700000000"}},
      {"an address out of scope", page, open("http://example.com/"), {}, "refused", {}, {}},
      {"the system cannot open it",
       page,
       open("https://no-handler.example/"),
       {},
       "none",
       {},
       {"https://no-handler.example/"}},
      {"an open without address", page, open({}), {}, "unreadable message", {}, {}},
      {"an unknown kind",
       page,
       PageMessage{.kind = "eval", .address = "x"},
       {},
       "unreadable message",
       {},
       {}},
      {"no kind",
       page,
       PageMessage{.command = "api", .arguments = "{}"},
       {},
       "unreadable message",
       {},
       {}},
      {"kind in capitals",
       page,
       PageMessage{.kind = "CALL", .command = "api", .arguments = "{}"},
       {},
       "unreadable message",
       {},
       {}},
      {"not an object", page, std::nullopt, {}, "unreadable message", {}, {}},
      {"a foreign page calls", "https://evil.example/", call("api", "{}"), {}, "refused", {}, {}},
      {"a foreign page opens", "http://127.0.0.1:8787/", open("tel:1"), {}, "refused", {}, {}},
      {"a look-alike host calls",
       "kivaro://localhost.evil/",
       call("api", "{}"),
       {},
       "refused",
       {},
       {}},
      {"a view still blank", "", call("api", "{}"), {}, "refused", {}, {}},
      {"a view showing a data address", "data:text/html,x", std::nullopt, {}, "refused", {}, {}},
  };
  for (const auto& entry : cases) {
    const Outcome outcome = dispatch(entry.sender, entry.message);
    EXPECT_EQ(outcome.result, entry.result) << entry.name;
    EXPECT_EQ(outcome.error, entry.error) << entry.name;
    EXPECT_EQ(outcome.commands_run, entry.commands_run) << entry.name;
    EXPECT_EQ(outcome.opened, entry.opened) << entry.name;
  }
}

TEST(BridgeDispatch, ReadsAMessageFromItsJsonText) {
  const auto message = page_message_from_json(
      R"({"kind":"call","command":"api","arguments":"{\"path\":\"/a\\u0000b\"}","address":7})");
  ASSERT_TRUE(message.has_value());
  EXPECT_EQ(message->kind, "call");
  EXPECT_EQ(message->command, "api");
  EXPECT_EQ(message->arguments, R"({"path":"/a\u0000b"})");
  EXPECT_EQ(message->address, std::nullopt);

  // Here the escape is decoded straight to a real NUL character. The expected string is given its
  // length, 3, because a plain literal would end at the NUL after "a".
  const auto with_nul = page_message_from_json(R"({"kind":"open","address":"a\u0000b"})");
  ASSERT_TRUE(with_nul.has_value());
  EXPECT_EQ(with_nul->address, std::string("a\0b", 3));

  // Two kinds of failure: valid JSON that is not an object, such as 5, [] and null, and text that
  // does not parse, such as the empty string, a lone brace or an object with something after it.
  for (const std::string_view text :
       {"", "5", R"("call")", "[]", "null", "{", R"({"kind":"call"} x)"}) {
    EXPECT_FALSE(page_message_from_json(text).has_value()) << text;
  }
}

} // namespace
} // namespace kivaro
