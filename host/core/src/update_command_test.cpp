/*
 * Drives the update command through a fake program and records how each reply was settled. Whether
 * the fake holds an offer decides both what the command reports and whether a restart is accepted,
 * while the restart count shows whether one really went through.
 */
#include "kivaro/update_command.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kivaro {
namespace {

struct Settlement {
  std::optional<std::string> result;
  std::optional<std::string> error;
};

// Relies on the command settling before it returns: the callbacks refer to the local settlement,
// which would be gone by a later call.
Settlement call(const CommandHandler& command, std::string_view arguments) {
  Settlement settlement;
  command(arguments, Reply{[&](std::string result) { settlement.result = std::move(result); },
                           [&](std::string error) { settlement.error = std::move(error); }});
  return settlement;
}

struct FakeProgram {
  std::optional<UpdateOffer> offer;
  int restarts = 0;

  // The callbacks capture this and read offer when called, so a test may change it after making
  // the command, but the program must outlive the command.
  CommandHandler command() {
    return update_command(ProgramUpdates{
        .ready = [this] { return offer; },
        .restart_to_update =
            [this] {
              if (!offer) {
                return false;
              }
              ++restarts;
              return true;
            },
    });
  }
};

TEST(UpdateCommand, TellsWhatIsReadyWithItsNotesAsWritten) {
  FakeProgram program;
  const CommandHandler command = program.command();
  EXPECT_EQ(call(command, "{}").result, "null");

  program.offer = UpdateOffer{"0.2.0", "<b>Receipts</b> \"for\" every payment."};
  // The JSON library orders object keys by name, so notes comes before version; the markup is
  // passed on unchanged and only the quotes are escaped.
  EXPECT_EQ(call(command, "{}").result,
            R"({"notes":"<b>Receipts</b> \"for\" every payment.","version":"0.2.0"})");
  EXPECT_EQ(program.restarts, 0);
}

TEST(UpdateCommand, RestartsOnlyWhenAnUpdateIsReady) {
  FakeProgram program;
  const CommandHandler command = program.command();
  EXPECT_EQ(call(command, R"({"restart":true})").error, no_update_message);
  EXPECT_EQ(program.restarts, 0);

  program.offer = UpdateOffer{"0.2.0", ""};
  EXPECT_EQ(call(command, R"({"restart":true})").result, "true");
  EXPECT_EQ(program.restarts, 1);
}

TEST(UpdateCommand, RefusesArgumentsItDoesNotKnow) {
  FakeProgram program;
  program.offer = UpdateOffer{"0.2.0", ""};
  const CommandHandler command = program.command();
  // An offer is ready, so each refusal comes from the arguments alone.
  for (const char* arguments :
       {"", "null", "[]", "true", R"({"restart":false})", R"({"restart":"true"})",
        R"({"restart":1})", R"({"restart":true,"installer":"C:\\x.exe"})", R"({"install":true})",
        "{", R"({"restart":true}x)"}) {
    const Settlement settlement = call(command, arguments);
    EXPECT_EQ(settlement.error, bad_update_arguments_message) << arguments;
  }
  EXPECT_EQ(program.restarts, 0);
}

} // namespace
} // namespace kivaro
