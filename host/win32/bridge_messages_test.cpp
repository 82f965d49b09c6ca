// The bridge's messages on the window's thread, without a web view; needs a display
// (under wine, Xvfb) for the window whose messages run the queued work.
#include "bridge_messages.h"
#include "main_window.h"

#include "kivaro/win32/text.h"

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

namespace kivaro::win32 {
namespace {

constexpr std::string_view origin = "http://kivaro.localhost/";
constexpr std::string_view page = "http://kivaro.localhost/index.html#/help";

// Runs the window's messages until `done` or a generous bound.
template <typename Done> void pump_until(Done done) {
  // Five seconds in milliseconds. Running out of time is not reported here, so callers assert what
  // they waited for afterwards.
  const ULONGLONG deadline = GetTickCount64() + 5000;
  MSG message{};
  while (!done() && GetTickCount64() < deadline) {
    // Empties the queue before `done` is asked again; the short sleep after it keeps the wait from
    // spinning.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != FALSE) {
      DispatchMessageW(&message);
    }
    Sleep(10);
  }
}

// The condition is never met, so this takes the full five seconds. It is for showing that
// something does not happen, where there is no event to wait for.
void pump_a_while() {
  pump_until([] { return false; });
}

// `arguments` is JSON text carried inside a JSON string, so it is escaped once more on the way
// out: {"a":1} travels as "{\"a\":1}".
std::string call_json(int id, std::string_view document, std::string_view arguments = "{}") {
  return nlohmann::json{{"kind", "call"},
                        {"command", "api"},
                        {"arguments", arguments},
                        {"id", id},
                        {"document", document}}
      .dump();
}

std::string open_json(int id, std::string_view document, std::string_view address) {
  return nlohmann::json{{"kind", "open"}, {"address", address}, {"id", id}, {"document", document}}
      .dump();
}

// What happened, in order, on the window's thread: openings and answers.
struct Record {
  // Both kinds share one list, so a test can check that an opening came before its answer.
  std::vector<std::string> events;
  std::vector<nlohmann::json> answers;
};

// A real window with a fake command and a fake opener around the messages under test. The command
// echoes its arguments as the result, or parks the reply in `later` for the test to settle when it
// chooses.
struct Fixture {
  Fixture()
      : window(open_window()),
        commands([this](std::string_view arguments, Reply reply) {
          // The quotes belong to the comparison: the command receives JSON text, and "later" is a
          // JSON string.
          if (arguments == R"("later")") {
            later.push_back(std::move(reply));
            return;
          }
          reply.resolve(std::string{arguments});
        }),
        messages(BridgeHost{.page_origin = origin,
                            .commands = commands,
                            .open_with_system =
                                [this](const std::string& address) -> std::optional<std::string> {
                                  record.events.push_back("opened " + address);
                                  // Nothing returned means the opening succeeded, which the page
                                  // sees as a null result.
                                  return std::nullopt;
                                }},
                 window->main_thread()) {
    messages.reply_through([this](const std::wstring& answer) {
      record.events.emplace_back("answered");
      record.answers.push_back(nlohmann::json::parse(utf8(answer)));
    });
  }

  static std::unique_ptr<MainWindow> open_window() {
    auto created = MainWindow::create(GetModuleHandleW(nullptr), config::main_window, {});
    if (auto* failure = std::get_if<std::string>(&created)) {
      ADD_FAILURE() << *failure;
      return nullptr;
    }
    return std::move(std::get<std::unique_ptr<MainWindow>>(created));
  }

  // The order of these members matters: `messages` is built from the window's queue and the
  // commands, so it comes last and is destroyed first.
  std::unique_ptr<MainWindow> window;
  Record record;
  std::vector<Reply> later;
  Commands commands;
  BridgeMessages messages;
};

TEST(BridgeMessages, OpensAnAddressAfterTheHandlerReturnedAndAnswersAfterTheOpening) {
  Fixture fixture;
  fixture.messages.receive({.sender = std::string{page}, .json = open_json(4, "doc", "tel:+254700000000")});
  // receive only queues the dispatch, and no window message has been run yet.
  EXPECT_TRUE(fixture.record.events.empty()) << "nothing runs inside the web view's handler";
  pump_until([&] { return fixture.record.answers.size() == 1; });
  ASSERT_EQ(fixture.record.events,
            (std::vector<std::string>{"opened tel:+254700000000", "answered"}));
  EXPECT_EQ(fixture.record.answers[0],
            nlohmann::json::parse(R"({"id":4,"document":"doc","result":null})"));
}

TEST(BridgeMessages, AnswersEachCallUnderItsNumberAndDocumentOnTheWindowsThread) {
  Fixture fixture;
  // Five messages, three prompt answers: 1 is echoed, 2 is parked, 3 and 4 are refused for a
  // foreign and an empty sender, and 5 names no document, so it is dropped without an answer.
  fixture.messages.receive({.sender = std::string{page}, .json = call_json(1, "first", R"({"a":1})")});
  fixture.messages.receive({.sender = std::string{page}, .json = call_json(2, "first", R"("later")")});
  fixture.messages.receive({.sender = "https://example.com/", .json = call_json(3, "first")});
  fixture.messages.receive({.sender = "", .json = call_json(4, "first")});
  fixture.messages.receive({.sender = std::string{page}, .json = R"({"kind":"call","id":5})"});
  pump_until([&] { return fixture.record.answers.size() == 3 && fixture.later.size() == 1; });
  ASSERT_EQ(fixture.later.size(), 1U);
  // The test's own thread created the window and pumps its messages, so it is the window's thread.
  const DWORD window_thread = GetCurrentThreadId();
  // Settling on another thread only queues the answer. After the join it is still waiting for the
  // pump below.
  std::thread{[reply = std::move(fixture.later.front())]() mutable { reply.resolve("7"); }}.join();
  fixture.later.clear();
  DWORD replied_on = 0;
  // The callback is looked up when an answer is delivered, not when the call was made, so call 2
  // already goes through this one.
  fixture.messages.reply_through([&](const std::wstring& answer) {
    replied_on = GetCurrentThreadId();
    fixture.record.answers.push_back(nlohmann::json::parse(utf8(answer)));
  });
  pump_until([&] { return fixture.record.answers.size() == 4; });
  ASSERT_EQ(fixture.record.answers.size(), 4U);
  EXPECT_EQ(fixture.record.answers[0], nlohmann::json::parse(R"({"id":1,"document":"first","result":{"a":1}})"));
  EXPECT_EQ(fixture.record.answers[1], nlohmann::json::parse(R"({"id":3,"document":"first","error":"refused"})"));
  EXPECT_EQ(fixture.record.answers[2], nlohmann::json::parse(R"({"id":4,"document":"first","error":"refused"})"));
  EXPECT_EQ(fixture.record.answers[3], nlohmann::json::parse(R"({"id":2,"document":"first","result":7})"));
  EXPECT_EQ(replied_on, window_thread);
}

// A reload numbers its calls from 1 again: what the old document asked must not reach
// the new one, which gets its own answers only.
TEST(BridgeMessages, DropsTheAnswersOfADocumentReplacedSinceItAsked) {
  Fixture fixture;
  fixture.messages.receive({.sender = std::string{page}, .json = call_json(1, "old", R"("later")")});
  fixture.messages.receive({.sender = std::string{page}, .json = call_json(2, "old")});
  // Both old calls are still queued here. They carry generation 0 while the current one becomes 1,
  // so they are dispatched all the same but their answers are dropped.
  fixture.messages.document_replaced();
  fixture.messages.receive({.sender = std::string{page}, .json = call_json(1, "new", R"("later")")});
  pump_until([&] { return fixture.later.size() == 2; });
  ASSERT_EQ(fixture.later.size(), 2U);
  // Both replies carry the number 1; only the generation taken at receive tells them apart.
  fixture.later[0].resolve(R"("for the old document")");
  fixture.later[1].resolve(R"("for the new document")");
  // The full wait leaves time for a wrong second answer to show up.
  pump_a_while();
  ASSERT_EQ(fixture.record.answers.size(), 1U);
  EXPECT_EQ(fixture.record.answers[0],
            nlohmann::json::parse(R"({"id":1,"document":"new","result":"for the new document"})"));
}

TEST(BridgeMessages, NothingIsDispatchedOrAnsweredOnceTheViewIsClosed) {
  Fixture fixture;
  fixture.messages.receive({.sender = std::string{page}, .json = call_json(1, "doc", R"("later")")});
  fixture.messages.receive({.sender = std::string{page}, .json = open_json(2, "doc", "https://example.com/")});
  // Call 1 is now parked and opening 2 is done and answered, so whatever is recorded later would
  // come from after the close.
  pump_until([&] { return fixture.later.size() == 1 && fixture.record.answers.size() == 1; });
  // Three ways to meet a closed view follow: this opening is queued but not yet dispatched, call 1
  // is settled after the close, and opening 4 arrives after it. None may add an event.
  fixture.messages.receive({.sender = std::string{page}, .json = open_json(3, "doc", "mailto:help@example.com")});
  fixture.messages.close();
  fixture.later.front().resolve("true");
  fixture.messages.receive({.sender = std::string{page}, .json = open_json(4, "doc", "tel:+254700000001")});
  pump_a_while();
  EXPECT_EQ(fixture.record.events,
            (std::vector<std::string>{"opened https://example.com/", "answered"}));
}

} // namespace
} // namespace kivaro::win32
