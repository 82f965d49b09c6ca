/*
 * Checks that commands are chosen by exact name and that a Reply settles its call exactly once,
 * even when a handler forgets it. Handlers here answer at once, and recording_reply notes what
 * arrived in a Settlement that the test then reads. The optional commands are tested both with and
 * without a handler.
 */
#include "kivaro/commands.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kivaro {
namespace {

// The count tells a call settled once from one settled again, which the two optionals alone could
// hide.
struct Settlement {
  std::optional<std::string> result;
  std::optional<std::string> error;
  int count = 0;
};

// Both callbacks keep a reference, so the settlement has to be declared before the reply and
// outlive it.
Reply recording_reply(Settlement& settlement) {
  return Reply{[&settlement](std::string result) {
                 settlement.result = std::move(result);
                 ++settlement.count;
               },
               [&settlement](std::string error) {
                 settlement.error = std::move(error);
                 ++settlement.count;
               }};
}

TEST(Commands, RunsApiOnlyForTheExactName) {
  std::vector<std::string> received;
  const Commands commands{[&received](std::string_view arguments, Reply reply) {
    received.emplace_back(arguments);
    reply.resolve(R"({"status":200,"body":""})");
  }};

  Settlement taken;
  commands.call("api", R"({"method":"GET"})", recording_reply(taken));
  EXPECT_EQ(taken.result, R"({"status":200,"body":""})");
  EXPECT_EQ(received, std::vector<std::string>{R"({"method":"GET"})"});

  using namespace std::string_view_literals;
  // The sv suffix keeps the NUL in the last name, making it four characters long; as a plain C
  // string it would end early and equal "api".
  for (const std::string_view name :
       {"Api"sv, "API"sv, "api "sv, " api"sv, "apis"sv, ""sv, "ap"sv, "open"sv, "api\0"sv}) {
    Settlement declined;
    commands.call(name, "{}", recording_reply(declined));
    EXPECT_EQ(declined.error, unknown_command_message) << name;
    EXPECT_EQ(declined.count, 1);
  }
  // Still the one call from above, so none of the declined names reached the handler.
  EXPECT_EQ(received.size(), 1U);
}

TEST(Commands, RunsUpdateOnlyWhereTheProgramHasIt) {
  const auto resolving = [](std::string_view, Reply reply) { reply.resolve("null"); };
  Settlement without;
  // With just one handler given, update and reminder stay empty, and their names are declined like
  // unknown ones.
  const Commands api_only{resolving};
  api_only.call("update", "{}", recording_reply(without));
  EXPECT_EQ(without.error, unknown_command_message);

  const Commands both{resolving, [](std::string_view, Reply reply) { reply.resolve("true"); }};
  Settlement with;
  both.call("update", "{}", recording_reply(with));
  EXPECT_EQ(with.result, "true");
  for (const char* name : {"Update", "update ", "updates"}) {
    Settlement declined;
    both.call(name, "{}", recording_reply(declined));
    EXPECT_EQ(declined.error, unknown_command_message) << name;
  }
}

TEST(Commands, ACommandThatDropsItsReplyStillSettlesTheCall) {
  // The handler's Reply is destroyed unsettled when it returns, and that is what rejects the call;
  // otherwise the page would wait for an answer forever.
  const Commands commands{[](std::string_view, Reply) {}};
  Settlement settlement;
  commands.call("api", "{}", recording_reply(settlement));
  EXPECT_EQ(settlement.error, abandoned_message);
  EXPECT_EQ(settlement.count, 1);
}

TEST(Reply, SettlesOnceWhateverHappensAfter) {
  Settlement settlement;
  {
    // The inner block destroys both replies before the checks, so a late rejection from either
    // destructor would show in the count. The moved-from reply must stay silent too.
    Reply reply = recording_reply(settlement);
    Reply moved = std::move(reply);
    moved.resolve("1");
    moved.reject("late");
    moved.resolve("2");
  }
  EXPECT_EQ(settlement.result, "1");
  EXPECT_FALSE(settlement.error.has_value());
  EXPECT_EQ(settlement.count, 1);
}

TEST(Reply, AReplyOverwrittenBeforeSettlingRejects) {
  Settlement first;
  Settlement second;
  Reply reply = recording_reply(first);
  // Overwriting gives up the first call, so it is rejected at once, while the new one stays open
  // until resolved below.
  reply = recording_reply(second);
  EXPECT_EQ(first.error, abandoned_message);
  reply.resolve("done");
  EXPECT_EQ(second.result, "done");
}

TEST(Commands, RunsReminderOnlyWhereTheProgramHasIt) {
  const auto resolving = [](std::string_view, Reply reply) { reply.resolve("null"); };
  Settlement without;
  const Commands api_only{resolving};
  api_only.call("reminder", "{}", recording_reply(without));
  EXPECT_EQ(without.error, unknown_command_message);

  // The empty braces skip update but give reminder a handler, which shows that each optional
  // command is judged on its own.
  const Commands all{resolving, {}, [](std::string_view, Reply reply) { reply.resolve("true"); }};
  Settlement with;
  all.call("reminder", "{}", recording_reply(with));
  EXPECT_EQ(with.result, "true");
  Settlement update;
  all.call("update", "{}", recording_reply(update));
  EXPECT_EQ(update.error, unknown_command_message);
  Settlement misspelt;
  all.call("Reminder", "{}", recording_reply(misspelt));
  EXPECT_EQ(misspelt.error, unknown_command_message);
}

} // namespace
} // namespace kivaro
