/*
 * Runs the reminder command through its public handler, with a real file in a temporary folder, a
 * recording vault and a clock the tests can move. Each test passes JSON as the page would, then
 * checks the settlement together with both stores, since the record and its token have to appear
 * and vanish together. The file is read back through a fresh ReminderFile, so the checks see what
 * is on disk.
 */
#include "kivaro/reminder_command.h"

#include "kivaro/nairobi_time.h"

#include "../testing/recording_vault.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace kivaro {
namespace {

using testing::RecordingVault;

// A mistyped time makes value() throw, so the test fails instead of running on with a wrong
// moment.
std::chrono::sys_seconds at(const char* service_time) {
  return parse_service_time(service_time).value();
}

class ReminderCommand : public ::testing::Test {
protected:
  // Clearing before the test as well removes what an interrupted earlier run left behind.
  void SetUp() override { std::filesystem::remove_all(folder_); }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // The call's settlement: the result, or "rejected: " and the message.
  std::string call(std::string_view arguments) {
    // The callbacks write to this local by reference, so the helper relies on the handler settling
    // before it returns. An unsettled call would show as an empty string.
    std::string settled;
    handler_(arguments, Reply{[&settled](std::string result) { settled = result; },
                              [&settled](std::string message) { settled = "rejected: " + message; }});
    return settled;
  }

  [[nodiscard]] KeptReminders kept() const { return ReminderFile{file()}.read(); }
  [[nodiscard]] std::filesystem::path file() const { return folder_ / "reminders"; }

  RecordingVault vault;
  // The handler's clock reads this member on each call, so a test moves time on by changing it.
  std::chrono::sys_seconds now = at("2026-12-18T09:00:00");

private:
  // Named after the running test, so tests run side by side in separate processes do not share a
  // folder.
  std::filesystem::path folder_ =
      std::filesystem::temp_directory_path() /
      ("kivaro-reminder-command-" +
       std::string{::testing::UnitTest::GetInstance()->current_test_info()->name()});
  // Has to be declared after folder_ because its initializer calls file(), and members are
  // initialized in the order of declaration.
  CommandHandler handler_ = reminder_command(ReminderFile{file()}, vault, [this] { return now; });
};

// Carries a customer's name that the command has no use for, so a test can show that it does not
// reach the file. Other tests edit this text by searching for "ACME" and the date.
constexpr const char* home_handover =
    R"({"mode": "home", "provider": {"code": "ACME", "name": "Acme Net"}, "language": "sw",
        "token": "secret-token", "record": {"planName": "Home 10",
        "subscriptionEnd": "2026-12-19T14:00:00", "fullName": "Wanjiru"}})";

TEST_F(ReminderCommand, KeepsTheEndInTheFileAndTheTokenInTheVault) {
  EXPECT_EQ(call(home_handover), "true");
  const auto record = kept().home;
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->provider_code, "ACME");
  EXPECT_EQ(record->provider_name, "Acme Net");
  EXPECT_EQ(record->plan, "Home 10");
  EXPECT_EQ(record->language, ReminderLanguage::kiswahili);
  EXPECT_EQ(record->end, at("2026-12-19T14:00:00"));
  EXPECT_EQ(record->known_at, now);
  EXPECT_EQ(vault.kept.at(ReminderMode::home), (RecordingVault::Kept{"ACME", "secret-token"}));

  // Searches the raw text rather than the parsed record, because a token or name stored under an
  // unexpected key would not show in the record.
  std::ifstream input(file());
  const std::string text{std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
  EXPECT_EQ(text.find("secret-token"), std::string::npos);
  EXPECT_EQ(text.find("Wanjiru"), std::string::npos);
}

TEST_F(ReminderCommand, WhatWasRemindedStaysWithItsEnd) {
  ASSERT_EQ(call(home_handover), "true");
  auto reminders = kept();
  // The command copies this list but does not add to it, so the test writes the entry into the
  // file itself, standing in for a reminder already shown.
  reminders.home->reminded = {ReminderKind::ends_tomorrow};
  ASSERT_TRUE(ReminderFile{file()}.write(reminders));

  // The later clock shows that the second handover really rewrote the record: known_at moves on
  // while the list stays.
  now += std::chrono::hours{1};
  ASSERT_EQ(call(home_handover), "true");
  EXPECT_EQ(kept().home->reminded, std::vector{ReminderKind::ends_tomorrow});
  EXPECT_EQ(kept().home->known_at, now);

  // Only the date changes, 10 characters for 10, so the provider still matches and the new end
  // alone must empty the list.
  std::string renewed{home_handover};
  renewed.replace(renewed.find("2026-12-19"), 10, "2027-01-19");
  ASSERT_EQ(call(renewed), "true");
  EXPECT_TRUE(kept().home->reminded.empty());
}

TEST_F(ReminderCommand, WithdrawsOneModeWithItsToken) {
  ASSERT_EQ(call(home_handover), "true");
  // The second mode is there to show that withdrawing home leaves the hotspot record and its token
  // alone.
  ASSERT_EQ(call(R"({"mode": "hotspot", "provider": {"code": "ACME", "name": "Acme"},
      "language": "en", "token": "wifi-token",
      "bundles": [{"state": "ACTIVE", "planName": "1 Day", "expiresAt": "2026-12-19T10:00:00"}]})"),
            "true");
  EXPECT_EQ(call(R"({"mode": "home"})"), "true");
  EXPECT_FALSE(kept().home.has_value());
  EXPECT_TRUE(kept().hotspot.has_value());
  EXPECT_EQ(vault.kept.count(ReminderMode::home), 0U);
  EXPECT_EQ(vault.kept.count(ReminderMode::hotspot), 1U);
  EXPECT_EQ(call(R"({"mode": "hotspot"})"), "true");
  // With the last record gone the file itself is removed, not left holding an empty object.
  EXPECT_FALSE(std::filesystem::exists(file()));
  EXPECT_TRUE(vault.kept.empty());
}

TEST_F(ReminderCommand, KeepsNoTokenOfTheDemoProvider) {
  std::string demo{home_handover};
  // The search is case-sensitive and finds the provider code, not the name "Acme Net".
  demo.replace(demo.find("ACME"), 4, "DEMO");
  ASSERT_EQ(call(demo), "true");
  EXPECT_TRUE(kept().home.has_value());
  EXPECT_TRUE(vault.kept.empty());
}

// The cases share one file and vault, and their order matters: the first leaves a record and a
// token, which the second must then remove rather than merely not create.
TEST_F(ReminderCommand, RemindsOfTheActiveBundleThatEndsLastAndOfNoneWhileOneWaits) {
  struct Case {
    const char* name;
    const char* bundles;
    // Empty where the call must succeed and yet leave neither record nor token; plan is not
    // compared then.
    std::optional<const char*> end;
    const char* plan;
  };
  // The expired bundle in the first case ends latest of the three, so choosing by time alone would
  // pick it. In the last case an active bundle with a number for its end counts as none.
  const Case cases[] = {
      {"the latest active",
       R"([{"state": "ACTIVE", "planName": "1 Hour", "expiresAt": "2026-12-18T11:00:00"},
           {"state": "ACTIVE", "planName": "1 Day", "expiresAt": "2026-12-19T10:00:00"},
           {"state": "EXPIRED", "planName": "Old", "expiresAt": "2026-12-30T10:00:00"}])",
       "2026-12-19T10:00:00", "1 Day"},
      {"one next after it",
       R"([{"state": "ACTIVE", "planName": "1 Day", "expiresAt": "2026-12-19T10:00:00"},
           {"state": "UP_NEXT", "planName": "1 Week"}])",
       std::nullopt, ""},
      {"one ready to start",
       R"([{"state": "ACTIVE", "planName": "1 Day", "expiresAt": "2026-12-19T10:00:00"},
           {"state": "NOT_STARTED", "planName": "1 Week", "useBy": "2027-01-01T00:00:00"}])",
       std::nullopt, ""},
      {"none active", R"([{"state": "EXPIRED", "expiresAt": "2026-12-19T10:00:00"}])",
       std::nullopt, ""},
      {"no list of records", R"([1, "x", null, {"state": "ACTIVE", "expiresAt": 5}])",
       std::nullopt, ""},
  };
  for (const auto& [name, bundles, end, plan] : cases) {
    ASSERT_EQ(call(R"({"mode": "hotspot", "provider": {"code": "ACME", "name": "Acme"},
        "language": "en", "token": "t", "bundles": )" +
                   std::string{bundles} + "}"),
              "true")
        << name;
    const auto record = kept().hotspot;
    if (!end) {
      EXPECT_FALSE(record.has_value()) << name;
      EXPECT_EQ(vault.kept.count(ReminderMode::hotspot), 0U) << name;
      continue;
    }
    ASSERT_TRUE(record.has_value()) << name;
    EXPECT_EQ(record->end, at(*end)) << name;
    EXPECT_EQ(record->plan, plan) << name;
  }
}

TEST_F(ReminderCommand, RefusesArgumentsOfAnyOtherShape) {
  // Longer than the 8192 bytes allowed for a token, so the last case fails on length alone.
  const std::string long_text(10'000, 'a');
  // The longer cases are each meant to break one rule, such as an empty code, an unknown language,
  // a missing token or record, or bundles that are no array.
  const std::string arguments[] = {
      "",
      "null",
      "[]",
      R"({})",
      R"({"mode": "all"})",
      R"({"mode": "Home"})",
      R"({"mode": 1})",
      R"({"mode": "home", "provider": "ACME"})",
      R"({"mode": "home", "provider": {"code": "", "name": "A"}, "language": "en", "token": "t", "record": {}})",
      R"({"mode": "home", "provider": {"code": "A", "name": "A"}, "language": "fr", "token": "t", "record": {}})",
      R"({"mode": "home", "provider": {"code": "A", "name": "A"}, "language": "en", "record": {}})",
      R"({"mode": "home", "provider": {"code": "A", "name": "A"}, "language": "en", "token": "t"})",
      R"({"mode": "hotspot", "provider": {"code": "A", "name": "A"}, "language": "en", "token": "t", "bundles": {}})",
      R"({"mode": "home", "provider": {"code": "A", "name": "A"}, "language": "en", "token": ")" +
          long_text + R"(", "record": {}})",
  };
  for (const auto& argument : arguments) {
    EXPECT_EQ(call(argument), "rejected: bad arguments") << argument;
  }
  // Checked once after all the cases: a refused call must not leave even a partial record or token
  // behind.
  EXPECT_FALSE(std::filesystem::exists(file()));
  EXPECT_TRUE(vault.kept.empty());
}

} // namespace
} // namespace kivaro
