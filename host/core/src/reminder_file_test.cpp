/*
 * Checks that the reminder file gives back what was written and shrugs off what it cannot use. One
 * test makes a full round trip and looks at the file's permissions and leftovers; the other puts
 * hand-made texts in place and expects absent records instead of errors. Both work in a temporary
 * folder named after the test.
 */
#include "kivaro/reminder_file.h"

#include "kivaro/nairobi_time.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace kivaro {
namespace {

class ReminderFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("kivaro-reminders-" + std::string{::testing::UnitTest::GetInstance()
                                                     ->current_test_info()
                                                     ->name()});
    std::filesystem::remove_all(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // The data folder is not created in SetUp, so the first write also shows that ReminderFile makes
  // the missing folders itself.
  [[nodiscard]] std::filesystem::path file() const { return folder_ / "data" / "reminders"; }

  void write_text(const std::string& text) const {
    std::filesystem::create_directories(file().parent_path());
    // The unnamed stream is closed at the end of the statement, so the text is on disk before the
    // next read.
    std::ofstream(file()) << text;
  }

private:
  std::filesystem::path folder_;
};

// The quotes and angle brackets in the provider name show that text needing escapes in JSON
// survives the round trip.
ReminderRecord record(const char* plan) {
  return ReminderRecord{.provider_code = "ACME",
                        .provider_name = "Acme \"Net\" <b>",
                        .plan = plan,
                        .language = ReminderLanguage::kiswahili,
                        .end = parse_service_time("2026-12-19T14:00:00").value(),
                        .known_at = parse_service_time("2026-12-18T09:00:00").value(),
                        .reminded = {ReminderKind::ends_tomorrow}};
}

TEST_F(ReminderFileTest, KeepsBothModesForTheUserAlone) {
  const ReminderFile reminders{file()};
  KeptReminders kept;
  kept.home = record("Home 10");
  kept.hotspot = record("1 Hour");
  // One record with a reminded kind and one without, so an empty list is covered as well.
  kept.hotspot->reminded.clear();
  ASSERT_TRUE(reminders.write(kept));
  EXPECT_EQ(reminders.read(), kept);
  // On Windows the user's data folder keeps the file to its user by its access list,
  // which the file's mode does not show: there the mode only says it is writable.
#ifndef _WIN32
  const auto permissions = std::filesystem::status(file()).permissions();
  EXPECT_EQ(permissions, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
#endif
  // The file written beside the real one must be gone after the rename.
  EXPECT_FALSE(std::filesystem::exists(file().string() + ".new"));

  // Nothing kept: no file left behind.
  ASSERT_TRUE(reminders.write(KeptReminders{}));
  EXPECT_FALSE(std::filesystem::exists(file()));
}

TEST_F(ReminderFileTest, LeavesOutWhatItCannotRead) {
  const ReminderFile reminders{file()};
  EXPECT_EQ(reminders.read(), KeptReminders{}) << "no file";
  // The last two texts are complete but for one flaw each: an end without its Z, and a number as
  // the provider. Both must cost the whole record.
  const char* texts[] = {
      "",
      "not json",
      "[]",
      R"({"home": "x"})",
      R"({"home": {"provider": "ACME"}})",
      R"({"home": {"provider": "A", "providerName": "A", "plan": "", "language": "en",
          "end": "2026-12-19T14:00:00", "knownAt": "2026-12-18T09:00:00Z", "reminded": []}})",
      R"({"home": {"provider": 1, "providerName": "A", "plan": "", "language": "en",
          "end": "2026-12-19T14:00:00Z", "knownAt": "2026-12-18T09:00:00Z", "reminded": []}})",
  };
  for (const char* text : texts) {
    write_text(text);
    EXPECT_EQ(reminders.read(), KeptReminders{}) << text;
  }
  // Here the flaws are of the tolerated sort: an unknown language becomes English, "never" and 3
  // fall out of the list, and the unknown key "other" is passed over.
  write_text(R"({"hotspot": {"provider": "A", "providerName": "A", "plan": "", "language": "xx",
      "end": "2026-12-19T14:00:00Z", "knownAt": "2026-12-18T09:00:00Z",
      "reminded": ["today", "never", 3]}, "other": {}})");
  const auto read = reminders.read();
  ASSERT_TRUE(read.hotspot.has_value());
  EXPECT_FALSE(read.home.has_value());
  EXPECT_EQ(read.hotspot->language, ReminderLanguage::english);
  EXPECT_EQ(read.hotspot->reminded, std::vector{ReminderKind::ends_today});
}

} // namespace
} // namespace kivaro
